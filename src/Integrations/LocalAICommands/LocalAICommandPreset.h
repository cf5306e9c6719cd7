#pragma once

// Ready-made commands the editor's preset menu fills a draft with (name,
// executable and arguments only).
//
// The tools are found through PATH when the menu is built; a tool that is not
// installed keeps its bare name, which the editor shows as missing. The shell
// preset passes the note path and the vault root to its script as positional
// parameters ("$1", "$2"): the script text itself holds no placeholder, so no
// title or path can ever become shell code.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace Corvane {

struct LocalAICommandPreset
{
    QString id;
    QString displayKey; // localisation key of the menu title
    QString name;
    QString executablePath;
    QStringList argumentsTemplate;

    friend bool operator==(const LocalAICommandPreset &, const LocalAICommandPreset &) = default;

    // Finds an executable by name in PATH; empty when there is none.
    using ExecutableLookup = std::function<QString(const QString &name)>;

    // The four presets in menu order; `lookup` defaults to a PATH search.
    static std::vector<LocalAICommandPreset> builtIn(const ExecutableLookup &lookup = {});
    static std::optional<LocalAICommandPreset> find(const QString &id, const ExecutableLookup &lookup = {});
};

} // namespace Corvane
