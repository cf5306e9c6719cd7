/*
 * Subscribes to the application's event bus and translates window events into calls of the three
 * supplied actions. The optional m_observation is both the means of cancelling and the running
 * state: start() fills it, stop() empties it.
 */
#include "Corvane/Shell/WindowEventLoop.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Platform/FollowChannel.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

WindowEventLoop::WindowEventLoop(UserDefaults &defaults, Actions actions, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_actions(std::move(actions))
{
}

WindowEventLoop::~WindowEventLoop()
{
    stop();
}

void WindowEventLoop::start(AppEventBus *bus)
{
    // Ends an earlier subscription first, so a second start() does not handle each event twice.
    // With a null bus the loop is then left stopped.
    stop();
    if (!bus)
        return;
    m_observation.emplace();
    // Subscribed now, so an event posted right after this call is seen.
    followChannel(this, bus->subscribe(), m_observation->token(), &WindowEventLoop::handle);
}

void WindowEventLoop::stop()
{
    // Harmless to repeat: without an observation there is nothing to cancel, so the destructor can
    // call it after an explicit stop().
    if (m_observation) {
        m_observation->cancel();
        m_observation.reset();
    }
}

void WindowEventLoop::handle(const AppEvent &event)
{
    // At most one branch runs, and other events fall through unhandled. The ids must match the
    // screen table, and do not always follow the event's name: the quick dictate prerequisite
    // window is "dictation-prereq".
    if (const auto *open = event.as<AppEvent::OpenSettings>())
        openSettingsAt(open->category);
    else if (event.as<AppEvent::OpenLocalModelsForVariant>())
        openSettingsAt(SettingsCategories::rawValue(SettingsCategory::localModels));
    else if (event.as<AppEvent::OpenLiveCaptionsWindow>())
        openWindow(QStringLiteral("live-captions"));
    else if (event.as<AppEvent::OpenLiveCaptionsPrereqWindow>())
        openWindow(QStringLiteral("live-captions-prereq"));
    else if (event.as<AppEvent::OpenQuickDictateWindow>())
        openWindow(QStringLiteral("quick-dictate"));
    else if (event.as<AppEvent::OpenQuickDictatePrereqWindow>())
        openWindow(QStringLiteral("dictation-prereq"));
    else if (event.as<AppEvent::DismissLiveCaptionsPrereqWindow>() && m_actions.dismissWindow)
        m_actions.dismissWindow(QStringLiteral("live-captions-prereq"));
    else if (event.as<AppEvent::DismissQuickDictatePrereqWindow>() && m_actions.dismissWindow)
        m_actions.dismissWindow(QStringLiteral("dictation-prereq"));
}

void WindowEventLoop::openWindow(const QString &id)
{
    if (m_actions.openWindow)
        m_actions.openWindow(id);
}

void WindowEventLoop::openSettingsAt(const QString &category)
{
    // The window reads its pane from the key, so the key is written first.
    m_defaults.setValue(AppSettings::settingsLastCategory, category);
    // Without an action the pane is still stored, ready for the next opening.
    if (m_actions.openSettings)
        m_actions.openSettings();
}

} // namespace Corvane

#include "moc_WindowEventLoop.cpp"
