#pragma once

// Symbol names (the dotted names screens use, such as "person.2" or
// "mic.fill") resolved to the bundled Phosphor SVG that draws them. The table
// (SymbolTable.json, built into the resources with the files it names) maps
// each base name to a Phosphor icon; a name ending in ".fill" is its base
// name in the fill weight, whatever weight was asked for. Names not in the
// table resolve to nothing.

#include <QString>
#include <QStringList>

#include <optional>

namespace Corvane {

class SymbolTable
{
public:
    enum class Weight { Light, Regular, Bold, Fill };

    // The resource path of the SVG for `name` in `weight`.
    static std::optional<QString> resourcePath(const QString &name, Weight weight = Weight::Regular);
    // Every base name of the table, sorted.
    static QStringList names();
};

} // namespace Corvane
