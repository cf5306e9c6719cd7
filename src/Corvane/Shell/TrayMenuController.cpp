/*
 * Connects the tray icon and its menu to the app. refresh() takes a snapshot of the meetings, the
 * tray's capture, the library and the available actions, keeps it in m_shown, and pushes icon,
 * tooltip and menu to the tray. Changes in the meetings, the capture and the library lead there,
 * as do the menu's opening and a one-second clock. A click returns as an id through trigger(),
 * which decodes it against m_shown. The global shortcut enters through toggleRecording() and picks
 * its step from the capture's state.
 */
#include "Corvane/Shell/TrayMenuController.h"

#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Shell/TrayLibrary.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"

#include <algorithm>

namespace Corvane {

namespace {

Logger menuBarLog()
{
    return Logger::make(QStringLiteral("MenuBar"));
}

} // namespace

// m_capture is built from m_deps because the parameter has been moved from by then. This relies on
// m_deps being declared before m_capture in the class, since members are initialised in
// declaration order.
TrayMenuController::TrayMenuController(Dependencies dependencies, Actions actions, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_actions(std::move(actions))
    , m_capture(m_deps.makeCapture)
{
    //% "Corvane"
    m_deps.tray.setTitle(qtTrId("menubar.title"));
    if (m_deps.store) {
        m_library = std::make_unique<TrayLibrary>(*m_deps.store);
        connect(m_library.get(), &TrayLibrary::changed, this, &TrayMenuController::refresh);
    }
    connect(&m_deps.recordings, &ActiveRecordingsCoordinator::recordingsChanged, this, &TrayMenuController::refresh);
    connect(&m_capture, &TrayCapture::changed, this, &TrayMenuController::refresh);
    connect(&m_deps.tray, &StatusNotifierTray::triggered, this, &TrayMenuController::trigger);
    connect(&m_deps.tray, &StatusNotifierTray::activated, this, &TrayMenuController::raiseMainWindow);
    // The recents' "5 minutes ago" is as old as the menu: renewed on opening.
    connect(&m_deps.tray, &StatusNotifierTray::aboutToShow, this, &TrayMenuController::refresh);
    // A meeting's time is text; it is rewritten every second while one runs.
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &TrayMenuController::refresh);
    // The library did its first load inside its own constructor, before its signal was connected
    // here, so this call is what gives the tray its first menu.
    refresh();
}

// Defined in this file, where TrayLibrary is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
TrayMenuController::~TrayMenuController() = default;

TrayMenuEntries::Snapshot TrayMenuController::snapshot() const
{
    TrayMenuEntries::Snapshot shot;
    shot.meetings = m_deps.recordings.activeMeetings();
    shot.now = m_deps.now();
    shot.capture = m_capture.state();
    shot.canRecord = m_capture.canRecord();
    shot.captureFailure = m_capture.lastFailure();
    // The tray's own capture is not among these; every other one that still
    // captures holds the microphone.
    shot.microphoneBusy = std::ranges::any_of(m_deps.recordings.recordings(), [](const auto &recording) {
        return recording.state.kind != ActiveRecordingDescriptor::State::Kind::transcribing;
    });
    if (m_library) {
        shot.hasInstalledModel = m_library->hasInstalledModel();
        shot.recents = m_library->recents();
    }
    shot.liveCaptions = bool(m_actions.openLiveCaptions);
    shot.quickDictate = bool(m_actions.openQuickDictate);
    shot.settings = bool(m_actions.openSettings);
    // The chords are asked for again with each snapshot, so a changed one shows after the next
    // refresh. The two optional entries ask only when they are listed.
    if (m_actions.globalKeys) {
        shot.recordKeys = m_actions.globalKeys(GlobalShortcut::startStopRecording);
        if (shot.liveCaptions)
            shot.liveCaptionsKeys = m_actions.globalKeys(GlobalShortcut::liveCaptions);
        if (shot.quickDictate)
            shot.quickDictateKeys = m_actions.globalKeys(GlobalShortcut::quickDictate);
    }
    return shot;
}

std::vector<TrayMenuItem> TrayMenuController::currentMenu() const
{
    return TrayMenuEntries::build(snapshot());
}

void TrayMenuController::refresh()
{
    // Stored before the tray gets the menu, so that clicks on the new menu are decoded with the
    // lists it was built from.
    m_shown = snapshot();
    const int meetings = int(m_shown.meetings.size());
    // Starting a running QTimer begins its interval again, so refreshes arriving faster than once
    // a second would keep putting off the tick. Hence the check that it is inactive.
    if (meetings > 0 && !m_clock.isActive())
        m_clock.start();
    else if (meetings == 0)
        m_clock.stop();
    m_deps.tray.setIconName(meetings > 0 ? recordingIconName() : idleIconName());
    m_deps.tray.setNeedsAttention(meetings > 0);
    m_deps.tray.setToolTip(TrayMenuEntries::accessibilityLabel(meetings));
    m_deps.tray.setMenu(TrayMenuEntries::build(m_shown));
}

void TrayMenuController::toggleRecording()
{
    switch (m_capture.state()) {
    case TrayCapture::State::ready:
        // The microphone is checked before the model, so a press during another capture is logged
        // as ignored even when no model is installed.
        if (m_shown.microphoneBusy) {
            menuBarLog().info(u"MenuBar: global shortcut ignored; another capture holds the microphone");
        } else if (m_library && m_library->hasInstalledModel()) {
            menuBarLog().info(u"MenuBar: recording started by the global shortcut");
            m_capture.start();
        } else {
            Logger::make(QStringLiteral("RecordingGate"))
                .info(u"Global shortcut: Start Recording blocked (no model installed)");
        }
        break;
    case TrayCapture::State::recording:
        menuBarLog().info(u"MenuBar: recording stopped by the global shortcut");
        m_capture.stop();
        break;
    case TrayCapture::State::transcribing:
        break;
    }
}

void TrayMenuController::raiseMainWindow()
{
    if (m_actions.openMainWindow)
        m_actions.openMainWindow();
}

void TrayMenuController::openRecent(const TrayRecentRecording &recording)
{
    menuBarLog().info(u"MenuBar: open recent %1", priv(recording.title));
    // A memo still recording is on the page that records it: the window
    // comes forward there, rather than leaving that page (which would end
    // the memo) for a list that does not hold it yet.
    const bool stillRecording = std::ranges::any_of(m_deps.recordings.recordings(), [&](const auto &active) {
        return active.id == recording.recordingId
            && active.state.kind != ActiveRecordingDescriptor::State::Kind::transcribing;
    });
    if (m_deps.coordinator && !stillRecording) {
        if (recording.transcriptId)
            m_deps.coordinator->setPendingTranscriptID(recording.transcriptId);
        m_deps.coordinator->setSelection(SidebarDestination::of(SidebarDestination::Case::transcriptions));
    }
    raiseMainWindow();
}

void TrayMenuController::trigger(int id)
{
    // Meeting and recent ids depend on an index, so they are decoded before the switch over the
    // fixed ones. With two meetings shown, id 103 gives index 1, while 105 gives none and ends in
    // the default case. The live check below matters because the last meeting may have ended since
    // the menu was built; the click then does nothing.
    if (const auto meeting = TrayMenuEntries::meetingOfStop(id, int(m_shown.meetings.size()))) {
        menuBarLog().info(u"MenuBar: Stop tapped for meeting capture id=%1",
                          pub(uuidText(m_shown.meetings.at(*meeting).id)));
        // The handler stops whatever meeting capture runs.
        if (m_deps.recordings.hasActiveMeetings() && m_deps.recordings.onStopMeeting)
            m_deps.recordings.onStopMeeting();
        return;
    }
    if (const auto index = TrayMenuEntries::recentOf(id, int(m_shown.recents.size()))) {
        openRecent(m_shown.recents.at(*index));
        return;
    }
    switch (id) {
    case record:
        // Repeats the conditions that disable the entry, as they stood when the menu was built. A
        // missing pipeline factory needs no test, since TrayCapture::start() returns on its own
        // without one.
        if (m_shown.hasInstalledModel && !m_shown.microphoneBusy)
            m_capture.start();
        break;
    case stopCapture:
        // Needs no state check: a click that arrives after the recording has ended is ignored by
        // TrayCapture::stop().
        m_capture.stop();
        break;
    case noModelHint:
        Logger::make(QStringLiteral("RecordingGate"))
            .info(u"MenuBar: Start Recording blocked (no model installed) \u2014 routing to Settings");
        if (m_actions.openSettings)
            m_actions.openSettings();
        break;
    case openMainWindow:
        menuBarLog().info(u"MenuBar: Open Corvane tapped");
        raiseMainWindow();
        break;
    case liveCaptions:
        if (m_actions.openLiveCaptions) {
            menuBarLog().info(u"MenuBar: Show Live Captions tapped");
            m_actions.openLiveCaptions();
        }
        break;
    case quickDictate:
        // The launcher captures the active window before any of ours shows.
        if (m_actions.openQuickDictate) {
            menuBarLog().info(u"MenuBar: Quick Dictate tapped");
            m_actions.openQuickDictate();
        }
        break;
    case settings:
        menuBarLog().info(u"MenuBar: Settings tapped");
        // The entry is listed, though disabled, when the app has no settings action, so the
        // function may be empty.
        if (m_actions.openSettings)
            m_actions.openSettings();
        break;
    case quit:
        menuBarLog().info(u"MenuBar: Quit tapped");
        if (m_actions.quit)
            m_actions.quit();
        break;
    // Ids that only label end here, such as 100, the text line of the first meeting.
    default:
        break;
    }
}

} // namespace Corvane

#include "moc_TrayMenuController.cpp"
