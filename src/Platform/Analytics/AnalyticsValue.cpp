/*
 * Turns one analytics value into text by its type: strings go in double quotes, booleans become
 * true or false, and the rest are printed as numbers.
 */
#include "Platform/Analytics/AnalyticsValue.h"

namespace Corvane {

QString describeAnalyticsValue(const AnalyticsValue &value)
{
    return std::visit(
        [](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>)
                return QLatin1Char('"') + v + QLatin1Char('"');
            else if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("true") : QStringLiteral("false");
            else
                return QString::number(v);
        },
        value);
}

} // namespace Corvane
