#include "Integrations/Destinations/DestinationSubfolder.h"

#include <QStringList>

namespace Corvane {

std::optional<QString> DestinationSubfolder::sanitized(const QString &setting)
{
    // White space and slashes together, so that " / " is no folder either.
    const auto isEdge = [](QChar c) { return c.isSpace() || c == QLatin1Char('/'); };
    QString trimmed = setting;
    while (!trimmed.isEmpty() && isEdge(trimmed.front()))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && isEdge(trimmed.back()))
        trimmed.chop(1);
    if (trimmed.isEmpty() || trimmed.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return std::nullopt;
    return trimmed;
}

} // namespace Corvane
