#include "Recording/Meetings/MeetingProcessWindowTitleMatcher.h"

#include <QRegularExpression>

namespace Corvane::MeetingProcessWindowTitleMatcher {

namespace {

// Searched anywhere in the title; ^ and $ anchor at the ends of the whole title.
bool search(const QString &title, const QString &pattern)
{
    // Built once per pattern; QRegularExpression is safe to share for matching.
    static thread_local std::map<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.emplace(pattern, QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption)).first;
    return it->second.match(title).hasMatch();
}

} // namespace

bool matchesMeet(const QString &title)
{
    return title.contains(QStringLiteral("meet.google.com"))
        || search(title, QStringLiteral(u"^Meet\\s[-\u2013]\\s[A-Za-z]{3,4}-[A-Za-z]{4}-[A-Za-z]{3,4}\\b"))
        || search(title, QStringLiteral("\\bMeet\\b.*\\b[A-Za-z]{3,4}-[A-Za-z]{4}-[A-Za-z]{3,4}\\b"));
}

bool matches(const QString &title, const QString &platform)
{
    if (platform == QLatin1String("zoom"))
        return search(title, QStringLiteral("^Zoom Meeting$")) || title.contains(QStringLiteral("Zoom Webinar"));
    if (platform == QLatin1String("teams"))
        return title.contains(QStringLiteral("Meeting in "));
    if (platform == QLatin1String("webex"))
        return title.contains(QStringLiteral("Webex Meeting"));
    if (platform == QLatin1String("discord"))
        return title.contains(QStringLiteral(u"\u00b7 #"));
    if (platform == QLatin1String("slack")) {
        // The huddle window, and the call window of Slack's older calls.
        return search(title, QStringLiteral("\\bHuddle\\b"))
            || search(title, QStringLiteral("^(?:Slack call|Call with)\\b"));
    }
    if (platform == QLatin1String("meet"))
        return matchesMeet(title);
    return false;
}

} // namespace Corvane::MeetingProcessWindowTitleMatcher
