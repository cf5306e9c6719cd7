#include "Corvane/Shell/TrayMenuController.h"

#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Platform/Logging/Logger.h"

#include <algorithm>

namespace Corvane {

TrayMenuController::TrayMenuController(StatusNotifierTray &tray, ActiveRecordingsCoordinator &recordings,
                                       Actions actions, QObject *parent)
    : QObject(parent)
    , m_tray(tray)
    , m_recordings(recordings)
    , m_actions(std::move(actions))
{
    //% "Corvane"
    m_tray.setTitle(qtTrId("menubar.title"));
    connect(&m_recordings, &ActiveRecordingsCoordinator::recordingsChanged, this, &TrayMenuController::refresh);
    connect(&m_tray, &StatusNotifierTray::triggered, this, &TrayMenuController::trigger);
    connect(&m_tray, &StatusNotifierTray::activated, this, [this] {
        if (m_actions.openMainWindow)
            m_actions.openMainWindow();
    });
    refresh();
}

bool TrayMenuController::isCapturingMeeting() const
{
    const auto &all = m_recordings.recordings();
    return std::any_of(all.begin(), all.end(), [](const ActiveRecordingDescriptor &descriptor) {
        return descriptor.mode == ActiveRecordingDescriptor::Mode::meeting;
    });
}

std::vector<TrayMenuItem> TrayMenuController::currentMenu() const
{
    std::vector<TrayMenuItem> menu;
    if (isCapturingMeeting()) {
        //% "Stop Recording"
        menu.push_back({stopRecording, qtTrId("menubar.inProgress.stop"), bool(m_recordings.onStopMeeting), false});
        menu.push_back({separatorAfterStop, {}, true, true});
    }
    //% "Open Corvane"
    menu.push_back({openMainWindow, qtTrId("menubar.openCorvane"), true, false});
    if (m_actions.openLiveCaptions)
        //% "Show Live Captions"
        menu.push_back({liveCaptions, qtTrId("menubar.showLiveCaptions"), true, false});
    if (m_actions.openQuickDictate)
        //% "Quick Dictate"
        menu.push_back({quickDictate, qtTrId("menubar.quickDictate"), true, false});
    // Only where the app has a settings window to open.
    if (m_actions.openSettings)
        //% "Settings…"
        menu.push_back({settings, qtTrId("menubar.settings"), true, false});
    menu.push_back({separatorBeforeQuit, {}, true, true});
    //% "Quit Corvane"
    menu.push_back({quit, qtTrId("menubar.quit"), true, false});
    return menu;
}

void TrayMenuController::refresh()
{
    const bool capturing = isCapturingMeeting();
    m_tray.setIconName(capturing ? QStringLiteral("media-record") : QStringLiteral("audio-input-microphone"));
    m_tray.setNeedsAttention(capturing);
    m_tray.setMenu(currentMenu());
}

void TrayMenuController::trigger(int id)
{
    switch (id) {
    case stopRecording:
        if (isCapturingMeeting() && m_recordings.onStopMeeting)
            m_recordings.onStopMeeting();
        break;
    case openMainWindow:
        if (m_actions.openMainWindow)
            m_actions.openMainWindow();
        break;
    case liveCaptions:
        if (m_actions.openLiveCaptions) {
            Logger::make(QStringLiteral("MenuBar")).info(u"MenuBar: Show Live Captions tapped");
            m_actions.openLiveCaptions();
        }
        break;
    case quickDictate:
        // The launcher captures the active window before any of ours shows.
        if (m_actions.openQuickDictate) {
            Logger::make(QStringLiteral("MenuBar")).info(u"MenuBar: Quick Dictate tapped");
            m_actions.openQuickDictate();
        }
        break;
    case settings:
        if (m_actions.openSettings)
            m_actions.openSettings();
        break;
    case quit:
        if (m_actions.quit)
            m_actions.quit();
        break;
    default:
        break;
    }
}

} // namespace Corvane
