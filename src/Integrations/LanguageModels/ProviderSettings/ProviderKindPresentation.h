#pragma once

// How the settings screens show one kind of language-model provider and what
// a configuration of that kind needs: its label, symbol, proposed name and
// base URL, whether a base URL and a key are required, the models offered
// before the provider has been contacted (the first one is proposed for a
// new configuration), and whether it is a server on the user's own machine.
// A pure value of the kind; cheap enough to compute on every redraw.

#include "Models/ProviderKind.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Corvane {

struct ProviderKindPresentation
{
    // The text id of the kind's display label.
    QString labelKey;
    QString shortLabel;
    QString systemImage;
    QString defaultDisplayName;
    bool requiresBaseURL = false;
    std::optional<QString> defaultBaseURL;
    bool requiresAPIKey = false;
    QStringList canonicalModels;
    bool showsLocalHealth = false;

    static ProviderKindPresentation of(ProviderKind kind);
};

} // namespace Corvane
