#pragma once

// The table of meeting applications and of the browsers watched for web
// meetings. Bundle ids are this desktop's application ids (a desktop-file id,
// else the executable name); platform keys are the lower-case names of the
// meeting services ("zoom", "teams", "webex", "discord", "slack", "meet").
// Meetings in a browser are reported under the synthetic id meetWebBundleID,
// which no process carries. All lookups are exact and case-sensitive; the
// tables are constants, safe from any thread.

#include "Recording/Meetings/MeetingApplication.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace Corvane {

struct RunningProcess;
struct WorkspaceWindow;

namespace MeetingProcessDetector {

inline const QString zoomBundleID = QStringLiteral("us.zoom.Zoom");
inline const QString teamsBundleID = QStringLiteral("teams-for-linux");
inline const QString webexBundleID = QStringLiteral("webex");
inline const QString discordBundleID = QStringLiteral("com.discordapp.Discord");
inline const QString slackBundleID = QStringLiteral("com.slack.Slack");
inline const QString meetWebBundleID = QStringLiteral("com.google.Meet.web");

// Bundle id to platform key, the synthetic Meet id included.
const std::map<QString, QString> &platformByBundleID();
// The browsers polled for web meetings, in polling order.
const QStringList &browserBundleIDs();

std::optional<QString> platform(const QString &bundleID);
bool isBrowser(const QString &bundleID);

// The meeting applications (not the synthetic Meet id), then the browsers.
const QList<MeetingApplication> &applications();
// The meeting application or browser a process or window belongs to.
std::optional<QString> bundleIDFor(const RunningProcess &process);
std::optional<QString> bundleIDFor(const WorkspaceWindow &window);

} // namespace MeetingProcessDetector

} // namespace Corvane
