#pragma once

// Turns the application events that ask for a window into window actions,
// while the main interface is shown: a request for the settings window stores
// the pane under "settings.lastCategory" and then opens the window (which
// shows whatever that key names); a request for the local speech models
// stores "localModels" first; the live captions events open the captions
// window or its prerequisite window, or close the latter. Events posted
// while the loop is stopped are not seen later (the bus keeps no history).
// Main thread.

#include "Platform/Cancellation.h"

#include <QObject>

#include <functional>
#include <optional>

namespace Corvane {

class AppEventBus;
struct AppEvent;
class UserDefaults;

class WindowEventLoop : public QObject
{
    Q_OBJECT

public:
    struct Actions
    {
        // Opens (or raises) the settings window; empty: the requests are
        // stored but nothing opens.
        std::function<void()> openSettings;
        // Opens (or raises) / closes the auxiliary window of an id of the
        // screen table; empty: those requests do nothing.
        std::function<void(const QString &id)> openWindow;
        std::function<void(const QString &id)> dismissWindow;
    };

    // `defaults` must outlive the loop.
    WindowEventLoop(UserDefaults &defaults, Actions actions, QObject *parent = nullptr);
    ~WindowEventLoop() override;

    // Follows `bus` from now on (null: nothing); `bus` must outlive the loop
    // or the next stop().
    void start(AppEventBus *bus);
    void stop();
    bool isRunning() const { return m_observation.has_value(); }

private:
    void handle(const AppEvent &event);
    void openSettingsAt(const QString &category);
    void openWindow(const QString &id);

    UserDefaults &m_defaults;
    Actions m_actions;
    std::optional<CancellationSource> m_observation;
};

} // namespace Corvane
