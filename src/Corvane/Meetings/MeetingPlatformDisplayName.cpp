/*
 * Turns a platform key into its display name through a fixed table of lower-case keys, with
 * word-by-word capitalising for a key the table lacks.
 */
#include "Corvane/Meetings/MeetingPlatformDisplayName.h"

#include <QHash>
#include <QLocale>

namespace Corvane {

QString meetingPlatformDisplayName(const QString &platform)
{
    static const QHash<QString, QString> known{
        {QStringLiteral("zoom"), QStringLiteral("Zoom")},   {QStringLiteral("teams"), QStringLiteral("Teams")},
        {QStringLiteral("webex"), QStringLiteral("Webex")}, {QStringLiteral("discord"), QStringLiteral("Discord")},
        {QStringLiteral("slack"), QStringLiteral("Slack")}, {QStringLiteral("meet"), QStringLiteral("Google Meet")},
    };
    // QString::toLower ignores the system locale, so "DISCORD" finds "discord" on a Turkish system
    // too.
    const auto found = known.constFind(platform.toLower());
    if (found != known.constEnd())
        return *found;
    // Each word: its first letter upper case, the rest lower case.
    const QLocale locale;
    QString result;
    // Any character that is not a letter or number is copied and opens a new word; a digit uses up
    // the word start, so "my-app 2GO" gives "My-App 2go".
    bool wordStart = true;
    for (const QChar c : platform) {
        if (c.isLetterOrNumber()) {
            result += wordStart ? locale.toUpper(QString(c)) : locale.toLower(QString(c));
            wordStart = false;
        } else {
            result += c;
            wordStart = true;
        }
    }
    return result;
}

} // namespace Corvane
