/*
 * Describes the Home page's actions in one static table and answers lookups on it. The page walks
 * all() to build its tiles, turns the raw value of a tapped tile back into an action with
 * fromRawValue(), and reads flags and microphone use through info(). For the three recording
 * actions, meetingApp() adds what a capture of that application needs. The table is built on first
 * use and not changed afterwards, so references and pointers into it stay valid.
 */
#include "Corvane/Screens/Home/HomeAction.h"

#include "Recording/Meetings/MeetingProcessDetector.h"

#include <QtGlobal>

namespace Corvane::HomeActions {

const std::vector<HomeActionInfo> &all()
{
    // The row order must match the HomeAction enumerators, because info() uses the enumerator as
    // an index: openFiles is 1 and so has to be the second row. Titles are stored as ids only,
    // marked by QT_TRID_NOOP; qtTrId looks the text up when the tile rows are made.
    static const std::vector<HomeActionInfo> table{
        //% "Voice Memo"
        {HomeAction::voiceMemo,
         QStringLiteral("voiceMemo"),
         QStringLiteral("mic"),
         QT_TRID_NOOP("home.action.voiceMemo"),
         {},
         true},
        //% "Open Files"
        {HomeAction::openFiles, QStringLiteral("openFiles"), QStringLiteral("folder"),
         QT_TRID_NOOP("home.action.openFiles"), QStringLiteral("open_files_enabled"), false},
        //% "App Audio"
        {HomeAction::appAudio, QStringLiteral("appAudio"), QStringLiteral("speaker.wave.2"),
         QT_TRID_NOOP("home.action.appAudio"), QStringLiteral("app_audio_enabled"), true},
        //% "Batch Export"
        {HomeAction::batchExport, QStringLiteral("batchExport"), QStringLiteral("tray.and.arrow.down"),
         QT_TRID_NOOP("home.action.batchExport"), QStringLiteral("batch_export_enabled"), false},
        //% "Podcast"
        {HomeAction::podcast, QStringLiteral("podcast"), QStringLiteral("waveform.badge.mic"),
         QT_TRID_NOOP("home.action.podcast"), QStringLiteral("podcast_enabled"), false},
        //% "Live Captions"
        {HomeAction::liveCaptions,
         QStringLiteral("liveCaptions"),
         QStringLiteral("captions.bubble"),
         QT_TRID_NOOP("home.action.liveCaptions"),
         {},
         true},
        //% "Manage Models"
        {HomeAction::manageModels,
         QStringLiteral("manageModels"),
         QStringLiteral("square.and.arrow.down.on.square"),
         QT_TRID_NOOP("home.action.manageModels"),
         {},
         false},
        //% "Record Teams"
        {HomeAction::recordTeams,
         QStringLiteral("recordTeams"),
         QStringLiteral("person.2.wave.2"),
         QT_TRID_NOOP("home.action.recordTeams"),
         {},
         true},
        //% "Record Zoom"
        {HomeAction::recordZoom,
         QStringLiteral("recordZoom"),
         QStringLiteral("video"),
         QT_TRID_NOOP("home.action.recordZoom"),
         {},
         true},
        //% "Record Webex"
        {HomeAction::recordWebex,
         QStringLiteral("recordWebex"),
         QStringLiteral("video.bubble"),
         QT_TRID_NOOP("home.action.recordWebex"),
         {},
         true},
    };
    return table;
}

const HomeActionInfo &info(HomeAction action)
{
    // An enumerator past the last row makes at() throw std::out_of_range rather than read beyond
    // the table.
    return all().at(static_cast<size_t>(action));
}

std::optional<HomeAction> fromRawValue(const QString &rawValue)
{
    // The match is exact and case-sensitive; an unknown or empty text gives no action, which the
    // Home page takes as a tap to ignore.
    for (const HomeActionInfo &entry : all()) {
        if (entry.rawValue == rawValue)
            return entry.action;
    }
    return std::nullopt;
}

std::optional<HomeMeetingApp> meetingApp(HomeAction action)
{
    switch (action) {
    case HomeAction::recordTeams:
        //% "Teams Meeting"
        return HomeMeetingApp{MeetingProcessDetector::teamsBundleID, QStringLiteral("teams"),
                              QT_TRID_NOOP("meeting.platform.title.teams")};
    case HomeAction::recordZoom:
        //% "Zoom Meeting"
        return HomeMeetingApp{MeetingProcessDetector::zoomBundleID, QStringLiteral("zoom"),
                              QT_TRID_NOOP("meeting.platform.title.zoom")};
    case HomeAction::recordWebex:
        //% "Webex Meeting"
        return HomeMeetingApp{MeetingProcessDetector::webexBundleID, QStringLiteral("webex"),
                              QT_TRID_NOOP("meeting.platform.title.webex")};
    default:
        // Without an application, routeToMeetingCapture() does nothing.
        return std::nullopt;
    }
}

QString warningName(HomeActionWarningReason reason)
{
    // Each reason other than micPermissionRequired reads as modelNotInstalled, so a third reason
    // needs a branch here.
    return reason == HomeActionWarningReason::micPermissionRequired ? QStringLiteral("micPermissionRequired")
                                                                    : QStringLiteral("modelNotInstalled");
}

} // namespace Corvane::HomeActions
