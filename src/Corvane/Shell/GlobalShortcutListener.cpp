/*
 * Keeps one entry per usable shortcut in m_listeners, filled by the constructor and not added to
 * or erased from afterwards. Two coroutines work on an entry: consume() waits for key events and
 * runs the action, while install() stops the service and starts it with the chord in force.
 * start() launches both; a changed setting runs install() alone. Either may still be suspended
 * when the object goes, so they hold a QPointer and their own copies.
 */
#include "Corvane/Shell/GlobalShortcutListener.h"

#include "Integrations/Hotkeys/HotkeyError.h"
#include "Integrations/Hotkeys/HotkeyService.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

GlobalShortcutListener::GlobalShortcutListener(UserDefaults &defaults, MakeService makeService, Actions actions,
                                               QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_log(Logger::make(QStringLiteral("GlobalShortcuts")))
{
    for (auto &[shortcut, action] : actions) {
        if (!action || !makeService)
            continue;
        auto listener = std::make_unique<Listener>();
        listener->service = makeService();
        // Without a service there is no entry, so the other methods use the service of an entry
        // without a null test.
        if (!listener->service)
            continue;
        listener->action = std::move(action);
        listener->chord = GlobalShortcuts::chordInForce(m_defaults, shortcut);
        m_listeners.emplace(shortcut, std::move(listener));
    }
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString &name) {
        for (const auto &[shortcut, listener] : m_listeners) {
            if (GlobalShortcuts::setting(shortcut).name() == name
                && GlobalShortcuts::chordInForce(m_defaults, shortcut) != listener->chord)
                install(QPointer(this), shortcut);
        }
    });
}

GlobalShortcutListener::~GlobalShortcutListener()
{
    for (const auto &[shortcut, listener] : m_listeners) {
        // Cancelled before the service stops, so a consumer that wakes up from here on ends
        // without running its action.
        listener->events.cancel();
        // Removes the key tap now; the service goes with this object.
        [[maybe_unused]] auto stopping = listener->service->stop();
    }
}

QCoro::Task<void> GlobalShortcutListener::start()
{
    QPointer self(this);
    // The keys are copied because the second loop suspends: iterating m_listeners across a wait
    // would read a destroyed map if the object went away meanwhile.
    std::vector<GlobalShortcut> shortcuts;
    for (const auto &[shortcut, listener] : m_listeners) {
        shortcuts.push_back(shortcut);
        // A QCoro task starts at once and runs on when its Task is dropped, so the consumer is in
        // place before the first install.
        consume(self, shortcut, listener->service->events(), listener->events.token());
    }
    for (GlobalShortcut shortcut : shortcuts) {
        auto installing = install(self, shortcut);
        co_await std::move(installing);
        if (!self)
            co_return;
    }
}

bool GlobalShortcutListener::isListening(GlobalShortcut shortcut) const
{
    const auto found = m_listeners.find(shortcut);
    // During a re-install this still gives the result of the round before.
    return found != m_listeners.end() && found->second->installed;
}

KeystrokeChord GlobalShortcutListener::activeChord(GlobalShortcut shortcut) const
{
    const auto found = m_listeners.find(shortcut);
    return found != m_listeners.end() ? found->second->chord : GlobalShortcuts::chordInForce(m_defaults, shortcut);
}

QCoro::Task<void> GlobalShortcutListener::install(QPointer<GlobalShortcutListener> self, GlobalShortcut shortcut)
{
    if (!self)
        co_return;
    // The plain pointer stays good as long as self does, since entries are not erased.
    Listener *listener = self->m_listeners.at(shortcut).get();
    // One install at a time per shortcut; a chord stored meanwhile is taken
    // up by one more round.
    if (listener->installing) {
        listener->installAgain = true;
        co_return;
    }
    listener->installing = true;
    // A share of its own keeps the service alive across the waits even if the entry is destroyed.
    const std::shared_ptr<HotkeyService> service = listener->service;
    do {
        // Cleared before the chord is read, so a request arriving during the waits below sets it
        // again and brings another round.
        listener->installAgain = false;
        const KeystrokeChord chord = GlobalShortcuts::chordInForce(self->m_defaults, shortcut);
        bool installed = false;
        try {
            // A throw from stop() skips start() and counts as a failed install.
            auto stopping = service->stop();
            co_await std::move(stopping);
            auto starting = service->start(chord);
            co_await std::move(starting);
            installed = true;
        } catch (const std::exception &error) {
            if (self)
                self->m_log.error(u"The %1 shortcut %2 cannot be heard: %3", pub(rawValue(shortcut)),
                                  pub(chord.keyLabel()), pub(QString::fromUtf8(error.what())));
        }
        if (!self)
            co_return;
        // Recorded after a failure too: it is the chord last tried.
        listener->chord = chord;
        // Going from one working chord to another leaves installed true, so no signal is sent; a
        // first success or a later failure flips it and sends one.
        const bool changed = listener->installed != installed;
        listener->installed = installed;
        if (installed)
            self->m_log.info(u"Listening for %1 on %2", pub(rawValue(shortcut)), pub(chord.keyLabel()));
        if (changed)
            Q_EMIT self->listeningChanged(shortcut);
    } while (listener->installAgain);
    listener->installing = false;
}

QCoro::Task<void> GlobalShortcutListener::consume(QPointer<GlobalShortcutListener> self, GlobalShortcut shortcut,
                                                  AsyncChannel<HotkeyEvent> events, CancellationToken token)
{
    while (true) {
        auto receiving = events.next(token);
        const std::optional<HotkeyEvent> event = co_await std::move(receiving);
        // A QPointer is cleared in QObject's own destructor, so self still looks alive while ours
        // runs; the cancelled token ends the loop then.
        if (!event || token.isCancelled() || !self)
            co_return;
        if (event->type != HotkeyEvent::Type::pressed)
            continue;
        self->m_log.info(u"Global shortcut %1 pressed", pub(rawValue(shortcut)));
        // A copy: the action may store another chord, which replaces nothing
        // here, but it must not run on a listener that went away under it.
        const std::function<void()> action = self->m_listeners.at(shortcut)->action;
        // After this the loop uses its own copies until self is tested again.
        action();
    }
}

} // namespace Corvane

#include "moc_GlobalShortcutListener.cpp"
