#pragma once

// The status icon and its menu (TrayMenuEntries), kept current: the icon is a
// waveform, and the red record symbol (asking for attention) while any
// meeting is recorded or transcribed; the icon's tooltip, which screen
// readers read, counts those meetings. The menu follows the meetings (their
// times move on every second while any runs), the tray's own recording and
// the library. What its entries do:
//  - a meeting's Stop stops the meeting capture (the coordinator's handler);
//  - the record entry starts a microphone capture on a fresh pipeline, and
//    "Stop and Transcribe" ends it; the no-model hint opens Settings;
//  - a recent recording opens its transcript in the main window (the
//    Transcriptions list when it has none yet);
//  - "Open Corvane", "Show Live Captions", "Quick Dictate", "Settings…" and
//    "Quit Corvane" call their actions (the entries of actions the app does
//    not have are hidden; Settings is always listed).
// A click on the icon itself opens the main window. The global
// Start/Stop Recording shortcut comes in through toggleRecording(), which
// does what the record entry or "Stop and Transcribe" would do now.
// Main thread.

#include "Corvane/Shell/TrayCapture.h"
#include "Corvane/Shell/TrayMenuEntries.h"
#include "Integrations/Hotkeys/GlobalShortcut.h"
#include "Platform/Tray/StatusNotifierTray.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace Corvane {

class ActiveRecordingsCoordinator;
class AppCoordinator;
class ModelContainer;
class TrayLibrary;

class TrayMenuController : public QObject
{
    Q_OBJECT

public:
    // The menu's entries (TrayMenuEntries), by name.
    using enum TrayMenuEntries::Entry;

    struct Actions
    {
        std::function<void()> openMainWindow;
        std::function<void()> openSettings;
        std::function<void()> quit;
        // Live captions through their launcher; empty: the entry is hidden.
        std::function<void()> openLiveCaptions = {};
        // Quick dictate through its launcher; empty: the entry is hidden.
        std::function<void()> openQuickDictate = {};
        // The global chord heard now for a shortcut, in the portable
        // key-sequence form; empty (or no function): no key hint.
        std::function<QString(GlobalShortcut)> globalKeys = {};
    };

    struct Dependencies
    {
        StatusNotifierTray &tray;
        ActiveRecordingsCoordinator &recordings;
        // The library the recents and the model check read; none: no
        // recents, and recording stays off.
        ModelContainer *store = nullptr;
        // Where a recent recording's transcript is opened; none: the entry
        // only brings the main window forward.
        AppCoordinator *coordinator = nullptr;
        // The tray's microphone pipelines; empty: recording stays off.
        TrayCapture::MakeRunner makeCapture = {};
        // The wall clock the meeting times are measured with.
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };

    // Everything in `dependencies` must outlive the controller.
    TrayMenuController(Dependencies dependencies, Actions actions, QObject *parent = nullptr);
    ~TrayMenuController() override;

    // The menu as it stands now.
    std::vector<TrayMenuItem> currentMenu() const;
    const TrayCapture &capture() const { return m_capture; }

    // Starts a recording as the record entry does (only with a speech model
    // installed), or stops and transcribes the one running; nothing while it
    // transcribes.
    void toggleRecording();
    // Builds the menu again (a global chord changed, say).
    void refreshMenu() { refresh(); }

    // Idle: a waveform; while meetings run: the record symbol.
    // The application's own icon (installed in the hicolor theme).
    static QString idleIconName() { return QStringLiteral("com.norrik.Corvane"); }
    static QString recordingIconName() { return QStringLiteral("media-record"); }

private:
    void refresh();
    void trigger(int id);
    TrayMenuEntries::Snapshot snapshot() const;
    void openRecent(const TrayRecentRecording &recording);
    void raiseMainWindow();

    Dependencies m_deps;
    Actions m_actions;
    std::unique_ptr<TrayLibrary> m_library;
    TrayCapture m_capture;
    QTimer m_clock;
    // What the menu on show was built from, for its clicks.
    TrayMenuEntries::Snapshot m_shown;
};

} // namespace Corvane
