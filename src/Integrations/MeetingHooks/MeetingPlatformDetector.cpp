/*
 * Builds one search string from the texts that are present and tries the link patterns on it in
 * table order. With a Webex link in the first text and a Zoom link in the second the answer is
 * zoom, since the order of the texts does not count.
 */
#include "Integrations/MeetingHooks/MeetingPlatformDetector.h"

#include <QRegularExpression>

namespace Corvane::MeetingPlatformDetector {

std::optional<QString> detect(const QList<std::optional<QString>> &texts)
{
    QStringList present;
    for (const std::optional<QString> &text : texts) {
        if (text)
            present.append(*text);
    }
    // The space keeps the end of one text and the start of the next from forming a link that
    // neither holds.
    const QString joined = present.join(QLatin1Char(' ')).toLower();
    if (joined.isEmpty())
        return std::nullopt;
    static const std::pair<QRegularExpression, QString> patterns[] = {
        {QRegularExpression(QStringLiteral("zoom\\.us/j/\\d+")), zoom},
        {QRegularExpression(QStringLiteral("teams\\.microsoft\\.com/l/meetup-join/")), teams},
        {QRegularExpression(QStringLiteral("meet\\.google\\.com/[a-z0-9-]+")), meet},
        {QRegularExpression(QStringLiteral("webex\\.com/meet/")), webex},
    };
    for (const auto &[pattern, platform] : patterns) {
        if (pattern.match(joined).hasMatch())
            return platform;
    }
    return std::nullopt;
}

} // namespace Corvane::MeetingPlatformDetector
