#include "Recording/Meetings/MeetingProcessDetector.h"

#include "Platform/Workspace/RunningProcess.h"
#include "Platform/Workspace/WorkspaceWindow.h"

namespace Corvane::MeetingProcessDetector {

namespace {

QList<MeetingApplication> makeApplications()
{
    using L = QStringList;
    return {
        // Native clients: deb/rpm installs, then the Flatpak and Snap names.
        {zoomBundleID, QStringLiteral("zoom"), L{zoomBundleID, QStringLiteral("Zoom"), QStringLiteral("zoom_zoom")},
         L{QStringLiteral("zoom"), QStringLiteral("ZoomLauncher")}, L{QStringLiteral("zoom")}},
        {teamsBundleID, QStringLiteral("teams"),
         L{teamsBundleID, QStringLiteral("com.github.IsmaelMartinez.teams_for_linux"),
           QStringLiteral("teams-for-linux_teams-for-linux")},
         L{QStringLiteral("teams-for-linux")}, L{QStringLiteral("teams-for-linux")}},
        {webexBundleID, QStringLiteral("webex"), L{webexBundleID, QStringLiteral("Webex")},
         L{QStringLiteral("CiscoCollabHost"), QStringLiteral("webex")},
         L{QStringLiteral("CiscoCollabHost"), QStringLiteral("Webex")}},
        {discordBundleID, QStringLiteral("discord"),
         L{discordBundleID, QStringLiteral("discord"), QStringLiteral("discord_discord")},
         L{QStringLiteral("Discord"), QStringLiteral("discord")}, L{QStringLiteral("discord")}},
        {slackBundleID, QStringLiteral("slack"),
         L{slackBundleID, QStringLiteral("slack"), QStringLiteral("slack_slack")}, L{QStringLiteral("slack")},
         L{QStringLiteral("Slack"), QStringLiteral("slack")}},
        // Browsers (no platform of their own).
        {QStringLiteral("google-chrome"),
         {},
         L{QStringLiteral("google-chrome"), QStringLiteral("com.google.Chrome")},
         L{QStringLiteral("chrome"), QStringLiteral("google-chrome")},
         L{QStringLiteral("Google-chrome")}},
        {QStringLiteral("chromium"),
         {},
         L{QStringLiteral("chromium"), QStringLiteral("chromium-browser"), QStringLiteral("org.chromium.Chromium"),
           QStringLiteral("chromium_chromium")},
         L{QStringLiteral("chromium"), QStringLiteral("chromium-browser")},
         L{QStringLiteral("Chromium")}},
        {QStringLiteral("firefox"),
         {},
         L{QStringLiteral("firefox"), QStringLiteral("firefox-esr"), QStringLiteral("org.mozilla.firefox"),
           QStringLiteral("firefox_firefox")},
         L{QStringLiteral("firefox"), QStringLiteral("firefox-esr"), QStringLiteral("firefox-bin")},
         L{QStringLiteral("firefox"), QStringLiteral("firefox-esr"), QStringLiteral("Firefox")}},
        {QStringLiteral("brave-browser"),
         {},
         L{QStringLiteral("brave-browser"), QStringLiteral("com.brave.Browser")},
         L{QStringLiteral("brave"), QStringLiteral("brave-browser")},
         L{QStringLiteral("Brave-browser")}},
        {QStringLiteral("microsoft-edge"),
         {},
         L{QStringLiteral("microsoft-edge"), QStringLiteral("com.microsoft.Edge")},
         L{QStringLiteral("msedge"), QStringLiteral("microsoft-edge")},
         L{QStringLiteral("Microsoft-edge")}},
    };
}

} // namespace

const QList<MeetingApplication> &applications()
{
    static const QList<MeetingApplication> table = makeApplications();
    return table;
}

const std::map<QString, QString> &platformByBundleID()
{
    static const std::map<QString, QString> table = [] {
        std::map<QString, QString> out;
        for (const MeetingApplication &app : applications()) {
            if (!app.platform.isEmpty())
                out.emplace(app.bundleID, app.platform);
        }
        out.emplace(meetWebBundleID, QStringLiteral("meet"));
        return out;
    }();
    return table;
}

const QStringList &browserBundleIDs()
{
    static const QStringList list = [] {
        QStringList out;
        for (const MeetingApplication &app : applications()) {
            if (app.platform.isEmpty())
                out.append(app.bundleID);
        }
        return out;
    }();
    return list;
}

std::optional<QString> platform(const QString &bundleID)
{
    const auto &table = platformByBundleID();
    const auto it = table.find(bundleID);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

bool isBrowser(const QString &bundleID)
{
    return browserBundleIDs().contains(bundleID);
}

std::optional<QString> bundleIDFor(const RunningProcess &process)
{
    const QString executable = process.executableName();
    for (const MeetingApplication &app : applications()) {
        if ((!process.desktopFileId.isEmpty() && app.desktopFileIds.contains(process.desktopFileId))
            || (!executable.isEmpty() && app.executables.contains(executable)))
            return app.bundleID;
    }
    return std::nullopt;
}

std::optional<QString> bundleIDFor(const WorkspaceWindow &window)
{
    for (const MeetingApplication &app : applications()) {
        if ((!window.className.isEmpty() && app.windowClasses.contains(window.className))
            || (!window.classInstance.isEmpty() && app.windowClasses.contains(window.classInstance)))
            return app.bundleID;
    }
    return std::nullopt;
}

} // namespace Corvane::MeetingProcessDetector
