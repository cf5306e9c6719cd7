/*
 * Supplies a meeting toast with its platform's display name, the share of its time that is left,
 * and a way to report the user's choice. The caller passes in the content and the current time, so
 * nothing here runs a countdown.
 */
#include "Corvane/Shell/Views/MeetingToastViewModel.h"

#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace Corvane {

QString meetingPlatformDisplayName(const QString &platform)
{
    static const QHash<QString, QString> known{
        {QStringLiteral("zoom"), QStringLiteral("Zoom")},   {QStringLiteral("teams"), QStringLiteral("Teams")},
        {QStringLiteral("webex"), QStringLiteral("Webex")}, {QStringLiteral("discord"), QStringLiteral("Discord")},
        {QStringLiteral("slack"), QStringLiteral("Slack")}, {QStringLiteral("meet"), QStringLiteral("Google Meet")},
    };
    // Case is ignored: "ZOOM" finds "Zoom".
    const auto found = known.constFind(platform.toLower());
    if (found != known.constEnd())
        return *found;
    // Each word: its first letter upper case, the rest lower case.
    const QLocale locale;
    QString result;
    bool wordStart = true;
    for (const QChar c : platform) {
        // A digit also uses up the word start: "my-app BETA" becomes "My-App Beta", but "3cx"
        // stays "3cx".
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

MeetingToastViewModel::MeetingToastViewModel(Content content, std::function<void(Action)> onAction, QObject *parent)
    : QObject(parent)
    , m_content(std::move(content))
    , m_onAction(std::move(onAction))
{
}

bool MeetingToastViewModel::usesPeopleSymbol() const
{
    const QString key = m_content.platform.toLower();
    return key == QLatin1String("discord") || key == QLatin1String("slack");
}

double MeetingToastViewModel::remainingFraction(const QDateTime &now) const
{
    if (m_content.timeoutSeconds <= 0)
        return 0;
    // With a timeout of 8 s and 2000 ms gone this gives 1 - 2/8 = 0.75. A `now` before presentedAt
    // is held at 1.
    const double elapsed = double(m_content.presentedAt.msecsTo(now)) / 1000.0;
    return std::clamp(1.0 - elapsed / m_content.timeoutSeconds, 0.0, 1.0);
}

void MeetingToastViewModel::report(Action action)
{
    // Queued, so the callback runs after the caller has returned, and not at all if this object is
    // destroyed first.
    QTimer::singleShot(0, this, [this, action] {
        if (m_onAction)
            m_onAction(action);
    });
}

} // namespace Corvane
