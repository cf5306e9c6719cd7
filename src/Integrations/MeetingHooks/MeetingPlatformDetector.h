#pragma once

// Which meeting service a calendar event's texts link to. The texts are
// joined with spaces and lower-cased; the first link pattern that occurs
// anywhere decides, in this order: a Zoom meeting ("zoom.us/j/<digits>"),
// a Teams meeting ("teams.microsoft.com/l/meetup-join/"), a Google Meet
// room ("meet.google.com/<code>"), a Webex meeting ("webex.com/meet/").

#include <QList>
#include <QString>

#include <optional>

namespace Corvane::MeetingPlatformDetector {

inline const QString zoom = QStringLiteral("zoom");
inline const QString teams = QStringLiteral("teams");
inline const QString meet = QStringLiteral("meet");
inline const QString webex = QStringLiteral("webex");

std::optional<QString> detect(const QList<std::optional<QString>> &texts);

} // namespace Corvane::MeetingPlatformDetector
