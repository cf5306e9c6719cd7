#pragma once

// A settings pane that is announced but not offered yet (customisation,
// roadmap): the coming-soon placeholder under the pane's symbol.

#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

namespace Corvane {

class ComingSoonSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(QString systemImage READ systemImage CONSTANT FINAL)

public:
    explicit ComingSoonSettingsViewModel(QString systemImage, QObject *parent = nullptr)
        : ViewModel(parent)
        , m_systemImage(std::move(systemImage))
    {
    }

    QString systemImage() const { return m_systemImage; }

private:
    QString m_systemImage;
};

} // namespace Corvane
