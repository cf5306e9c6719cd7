#pragma once

// Listens for the app's global shortcuts (GlobalShortcuts) anywhere in the
// session and runs each one's action on the press of its chord. Each
// shortcut has a hotkey service of its own (the listen-only key tap that
// hotkey dictation uses), started with the chord in force; storing another
// chord re-installs that shortcut's listener at once. A shortcut without an
// action is not listened for.
//
// A listener that cannot be installed (no X11 display, no RECORD) leaves that
// shortcut silent and says so in the log; the window's own menus still work.
// Main thread.

#include "Integrations/Hotkeys/GlobalShortcut.h"
#include "Integrations/Hotkeys/HotkeyEvent.h"
#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

namespace Corvane {

class HotkeyService;
class UserDefaults;

class GlobalShortcutListener : public QObject
{
    Q_OBJECT

public:
    using MakeService = std::function<std::shared_ptr<HotkeyService>()>;
    using Actions = std::map<GlobalShortcut, std::function<void()>>;

    GlobalShortcutListener(UserDefaults &defaults, MakeService makeService, Actions actions,
                           QObject *parent = nullptr);
    ~GlobalShortcutListener() override;

    // Installs every shortcut that has an action; done when each install
    // has succeeded or failed.
    QCoro::Task<void> start();

    bool isListening(GlobalShortcut shortcut) const;
    // The chord a shortcut's listener was last installed with.
    KeystrokeChord activeChord(GlobalShortcut shortcut) const;

Q_SIGNALS:
    // A shortcut's listener was installed or removed.
    void listeningChanged(Corvane::GlobalShortcut shortcut);

private:
    struct Listener
    {
        std::shared_ptr<HotkeyService> service;
        std::function<void()> action;
        KeystrokeChord chord;
        bool installed = false;
        bool installing = false;
        bool installAgain = false;
        CancellationSource events;
    };

    static QCoro::Task<void> install(QPointer<GlobalShortcutListener> self, GlobalShortcut shortcut);
    static QCoro::Task<void> consume(QPointer<GlobalShortcutListener> self, GlobalShortcut shortcut,
                                     AsyncChannel<HotkeyEvent> events, CancellationToken token);

    UserDefaults &m_defaults;
    std::map<GlobalShortcut, std::unique_ptr<Listener>> m_listeners;
    Logger m_log;
};

} // namespace Corvane
