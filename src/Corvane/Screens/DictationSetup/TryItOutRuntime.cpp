/*
 * Runs practice attempts with two coroutine loops: the key loop reads the watcher's events and
 * opens or releases an attempt, and the engine loop reads that attempt's transcription events and
 * settles it through finishAttempt(). A release does not score anything itself; it stops the
 * engine, and the engine's last event does the rest. Work that waits in start() or handlePress()
 * remembers m_generation and gives up when stop() has raised it meanwhile. The pane, the attempt
 * count and the hotkey flag change through setters that stay silent when nothing differs.
 */
#include "Corvane/Screens/DictationSetup/TryItOutRuntime.h"

#include "Corvane/Screens/DictationSetup/DictationHotkeyPause.h"
#include "Integrations/Hotkeys/DictationKeyPreset.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/Hotkeys/HotkeyService.h"
#include "Platform/UserDefaults.h"
#include "Transcription/StreamingTranscriptionEngine.h"

#include <QRegularExpression>

#include <cmath>
#include <algorithm>

namespace Corvane {

namespace {

std::optional<KeystrokeChord> storedChord(const UserDefaults &defaults)
{
    return KeystrokeChord::fromStorageString(defaults.value(DictationSettings::hotkey));
}

std::optional<DictationKeyPreset> storedPreset(const UserDefaults &defaults)
{
    return enumFromRaw<DictationKeyPreset>(defaults.value(DictationSettings::keyPreset));
}

} // namespace

TryItOutRuntime::TryItOutRuntime(KeystrokeChord chord, QString keyLabel, Services services, QObject *parent)
    : QObject(parent)
    , m_chord(std::move(chord))
    , m_keyLabel(std::move(keyLabel))
    , m_services(std::move(services))
    , m_log(Logger::make(QStringLiteral("DictationSetup.TryItOut")))
{
}

// A destructor cannot wait, so both loops are cancelled first and the stops run on as detached
// coroutines.
TryItOutRuntime::~TryItOutRuntime()
{
    if (m_eventsLoop)
        m_eventsLoop->cancel();
    if (m_engineLoop)
        m_engineLoop->cancel();
    // The watcher and the engine are told to stop on their own; the wizard's
    // pause gives the key back when it goes.
    if (auto engine = std::move(m_engine))
        [](std::shared_ptr<StreamingTranscriptionEngine> engine) -> QCoro::Task<void> {
            // The engine comes in as a parameter, not a capture: a parameter is kept in the
            // coroutine's frame and holds the engine until stop() is done, while a capture would
            // go with the temporary lambda.
            co_await engine->stop();
        }(engine);
    if (auto watcher = std::move(m_hotkeyService))
        [](std::shared_ptr<HotkeyService> watcher) -> QCoro::Task<void> { co_await watcher->stop(); }(watcher);
}

// A preset that yields no chord falls through to the stored chord, just as a missing preset does.
KeystrokeChord TryItOutRuntime::resolveChord(const UserDefaults &defaults)
{
    if (const auto preset = storedPreset(defaults)) {
        if (const auto chord = DictationKeyPresets::chord(*preset))
            return *chord;
    }
    return storedChord(defaults).value_or(KeystrokeChord::defaultHotkey());
}

QString TryItOutRuntime::resolveKeyLabel(const UserDefaults &defaults)
{
    // No readable preset is treated as custom, which leaves the switch and is named after the
    // stored chord.
    switch (storedPreset(defaults).value_or(DictationKeyPreset::custom)) {
    case DictationKeyPreset::fn:
        //% "fn"
        return qtTrId("dictation.setup.tryItOut.keyName.fn");
    case DictationKeyPreset::commandRight:
        //% "Right Super"
        return qtTrId("dictation.setup.tryItOut.keyName.commandRight");
    case DictationKeyPreset::optionRight:
        //% "Right Alt"
        return qtTrId("dictation.setup.tryItOut.keyName.optionRight");
    case DictationKeyPreset::custom:
        break;
    }
    if (const auto chord = storedChord(defaults))
        return chord->keyLabel();
    //% "your shortcut"
    return qtTrId("dictation.setup.tryItOut.keyName.custom");
}

int TryItOutRuntime::wordCount(const QString &text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    // Skipping empty parts keeps outer and doubled spaces from counting: " one  two " gives 2, and
    // an empty text gives 0.
    return int(text.split(whiteSpace, Qt::SkipEmptyParts).size());
}

// For example, 5 words over 2.0 s give 150; 40 words over 1 s give 2400, kept at 999; 1 word over
// 200 s rounds to 0 and is lifted to 1.
std::optional<int> TryItOutRuntime::score(int words, double heldSeconds)
{
    // Written as a negated comparison so that NaN is refused too; what passes is at least 0.5, so
    // the division below never meets zero.
    if (words < 1 || !(heldSeconds >= 0.5))
        return std::nullopt;
    const double perMinute = std::round(double(words) / heldSeconds * 60.0); // halves away from zero
    return int(std::clamp(perMinute, 1.0, 999.0));
}

QCoro::Task<void> TryItOutRuntime::start()
{
    if (m_running)
        co_return;
    // Set before the first wait, so a second start() returns at once even while the first is still
    // pausing the dictation.
    m_running = true;
    const quint64 generation = ++m_generation;
    if (m_services.pause) {
        auto holding = m_services.pause->hold(DictationHotkeyPause::Holder::tryItOut);
        co_await std::move(holding);
    }
    if (generation != m_generation)
        co_return; // stopped while the dictation was being paused
    setPane(PaneState::Idle);
    setAttemptsCount(0);
    setHotkeyUnavailable(false);

    auto watcher = m_services.makeHotkeyService ? m_services.makeHotkeyService() : nullptr;
    if (!watcher) {
        m_log.error(u"Try It Out hotkey install failed: %1", pub(QStringLiteral("no keyboard watcher here")));
        // The runtime still counts as running and still holds the pause here; stop() is what ends
        // both.
        setHotkeyUnavailable(true);
        co_return;
    }
    // Stored before the wait below, so that a stop() arriving during the installation can find the
    // watcher.
    m_hotkeyService = watcher;
    bool installed = false;
    try {
        auto starting = watcher->start(m_chord);
        co_await std::move(starting);
        installed = true;
        m_log.info(u"Try It Out hotkey watcher installed for chord %1.", pub(m_chord.displayString()));
    } catch (const std::exception &error) {
        m_log.error(u"Try It Out hotkey install failed: %1", pub(QString::fromUtf8(error.what())));
    }
    // Any stop() in between has raised the generation, so this start() must neither report a
    // hotkey state nor begin a loop.
    if (generation != m_generation) {
        // stop() came while the watcher was being installed: it may not have
        // seen this watcher yet.
        if (installed) {
            auto stopping = watcher->stop();
            co_await std::move(stopping);
        }
        co_return;
    }
    setHotkeyUnavailable(!installed);
    m_eventsLoop = std::make_unique<CancellationSource>();
    // Not awaited: start() finishes here while the loop goes on until its token is cancelled, the
    // events end or the runtime is gone.
    runHotkeyLoop(QPointer(this), watcher->events(), m_eventsLoop->token());
}

QCoro::Task<void> TryItOutRuntime::stop()
{
    // Raised before anything else, so a start() or handlePress() that is still waiting sees on
    // resuming that it is out of date.
    ++m_generation;
    m_running = false;
    if (m_eventsLoop) {
        m_eventsLoop->cancel();
        m_eventsLoop.reset();
    }
    if (m_engineLoop) {
        m_engineLoop->cancel();
        m_engineLoop.reset();
    }
    // Both are moved out before the first wait, so a second stop() meanwhile finds nothing left to
    // stop twice.
    auto engine = std::move(m_engine);
    auto watcher = std::move(m_hotkeyService);
    clearAttempt();
    setPane(PaneState::Idle);
    QPointer self(this);
    if (engine) {
        auto stopping = engine->stop();
        co_await std::move(stopping);
    }
    if (watcher) {
        auto stopping = watcher->stop();
        co_await std::move(stopping);
    }
    // The key is given back last, after the practice watcher has stopped, so that the two do not
    // listen for it together.
    if (self && m_services.pause) {
        auto releasing = m_services.pause->release(DictationHotkeyPause::Holder::tryItOut);
        co_await std::move(releasing);
    }
}

// Static, with a guarded pointer, because the loop can outlive the runtime. Events are handled
// strictly one after another: a release is not read until the press before it has finished making
// its engine.
QCoro::Task<void> TryItOutRuntime::runHotkeyLoop(QPointer<TryItOutRuntime> self, AsyncChannel<HotkeyEvent> events,
                                                 CancellationToken token)
{
    while (true) {
        auto receiving = events.next(token);
        const std::optional<HotkeyEvent> event = co_await std::move(receiving);
        if (!event || token.isCancelled() || !self)
            co_return;
        auto handling = self->handleHotkeyEvent(*event);
        co_await std::move(handling);
        if (token.isCancelled() || !self)
            co_return;
    }
}

QCoro::Task<void> TryItOutRuntime::handleHotkeyEvent(HotkeyEvent event)
{
    // A cancel is taken as it comes, while presses and releases count for the practice chord
    // alone.
    switch (event.type) {
    case HotkeyEvent::Type::cancelled: {
        auto cancelling = handleCancel();
        co_await std::move(cancelling);
        co_return;
    }
    case HotkeyEvent::Type::pressed:
        if (event.chord == m_chord) {
            auto pressing = handlePress(event.at);
            co_await std::move(pressing);
        }
        co_return;
    case HotkeyEvent::Type::released:
        if (event.chord == m_chord) {
            auto releasing = handleRelease(event.at);
            co_await std::move(releasing);
        }
        co_return;
    }
}

QCoro::Task<void> TryItOutRuntime::handlePress(QDateTime at)
{
    if (m_attemptOpen)
        co_return; // one attempt at a time; it keeps the time of its own press
    m_attemptOpen = true;
    m_holdStartedAt = at;
    m_releasedAt.reset();
    m_segments.clear();
    // Shown before the engine is made, so the page answers the key at once.
    setPane(PaneState::Recording);
    const quint64 generation = m_generation;
    QPointer self(this);
    std::shared_ptr<StreamingTranscriptionEngine> engine;
    try {
        auto making = m_services.makeStreamingEngine();
        engine = co_await std::move(making);
    } catch (const std::exception &error) {
        if (self)
            m_log.error(u"Try It Out streaming engine failed: %1", pub(QString::fromUtf8(error.what())));
    }
    if (!self || generation != m_generation || !m_attemptOpen)
        co_return; // stopped or cancelled meanwhile
    // A factory that threw and one that returned nothing both end here; the attempt is closed so
    // that the next press is accepted.
    if (!engine) {
        clearAttempt();
        setPane(PaneState::Idle);
        co_return;
    }
    m_engine = engine;
    m_log.debug(u"Try It Out attempt opened.");
    m_engineLoop = std::make_unique<CancellationSource>();
    // Not awaited, or the key loop could not go on to read the release that ends this attempt.
    runEngineLoop(QPointer(this), engine->startStreaming(QStringLiteral("en")), m_engineLoop->token());
}

QCoro::Task<void> TryItOutRuntime::handleRelease(QDateTime at)
{
    // Without an engine there is nothing to end: the attempt never got one, or it has already been
    // settled.
    if (!m_engine)
        co_return;
    if (!m_releasedAt)
        m_releasedAt = at;
    // This copy keeps the engine alive through the wait, since finishAttempt() may drop m_engine
    // meanwhile.
    auto engine = m_engine;
    auto stopping = engine->stop();
    co_await std::move(stopping);
}

QCoro::Task<void> TryItOutRuntime::handleCancel()
{
    // The loop is cancelled before the engine is stopped, so a result produced by that stop is not
    // scored as an attempt.
    if (m_engineLoop) {
        m_engineLoop->cancel();
        m_engineLoop.reset();
    }
    auto engine = std::move(m_engine);
    clearAttempt();
    setPane(PaneState::Idle);
    if (engine) {
        auto stopping = engine->stop();
        co_await std::move(stopping);
    }
}

QCoro::Task<void> TryItOutRuntime::runEngineLoop(QPointer<TryItOutRuntime> self, TranscriptionEventStream events,
                                                 CancellationToken token)
{
    while (true) {
        auto receiving = events.next(token);
        const std::optional<TranscriptionEvent> event = co_await std::move(receiving);
        // Checked before the missing event, so that a cancelled attempt is not settled as if its
        // engine had ended.
        if (token.isCancelled() || !self)
            co_return;
        if (!event) {
            // The engine ended without a result (stopped before its model
            // was loaded, for one). Left open, the attempt would refuse
            // every later press: it is settled with what was heard.
            self->m_log.info(u"Try It Out streaming engine ended without a result.");
            self->finishAttempt();
            co_return;
        }
        self->handleTranscriptionEvent(*event);
        if (event->isTerminal())
            co_return;
    }
}

void TryItOutRuntime::handleTranscriptionEvent(const TranscriptionEvent &event)
{
    if (const auto *emitted = event.as<TranscriptionEvent::SegmentEmitted>()) {
        m_segments.append(emitted->segment.text);
        setPane(PaneState::Recording, joinedText());
        m_log.debug(u"Try It Out live words shown (words=%1).", pub(wordCount(m_paneText)));
    } else if (const auto *completed = event.as<TranscriptionEvent::Completed>()) {
        // The result holds the whole run (the segments emitted on the way,
        // then the rest), so it replaces them; the same words said twice
        // stay twice.
        if (!completed->result.segments.isEmpty()) {
            m_segments.clear();
            for (const auto &segment : completed->result.segments)
                m_segments.append(segment.text);
        }
        // A result without segments leaves the live ones in place, and those are scored instead.
        finishAttempt();
    } else if (const auto *failed = event.as<TranscriptionEvent::Failed>()) {
        m_log.error(u"Try It Out streaming engine failed: %1", pub(failed->message));
        // A failure is settled like a result: words heard before it can still make a counted
        // attempt.
        finishAttempt();
    }
}

// The text and the hold are worked out first, because clearAttempt() wipes what they come from.
// For example, 4 words with the release 1600 ms after the press are 1.6 s and 150 words a minute.
void TryItOutRuntime::finishAttempt()
{
    const QString text = joinedText();
    // The hold runs from the press to the release; an engine that ends on
    // its own before any release ends the hold there.
    const QDateTime end = m_releasedAt.value_or(QDateTime::currentDateTimeUtc());
    const double heldFor = m_holdStartedAt ? double(m_holdStartedAt->msecsTo(end)) / 1000.0 : 0.0;
    m_engineLoop.reset(); // this runs on that loop: forgotten, not cancelled
    m_engine.reset();
    clearAttempt();
    const int words = wordCount(text);
    if (const auto wpm = score(words, heldFor)) {
        // The pane is set before the count, so whoever reacts to the new count already finds the
        // committed words.
        setPane(PaneState::Committed, text, *wpm);
        setAttemptsCount(m_attemptsCount + 1);
        // The words are the user's: written only when private values are revealed.
        m_log.debug(u"Try It Out attempt shows: %1", priv(text));
        m_log.info(u"Try It Out attempt %1 committed (words=%2, wpm=%3).", pub(m_attemptsCount), pub(words),
                   pub(*wpm));
        return;
    }
    m_log.info(u"Try It Out attempt ignored (words=%1, heldFor=%2s).", pub(words), pub(QString::number(heldFor, 'f', 3)));
    setPane(PaneState::Idle);
}

void TryItOutRuntime::clearAttempt()
{
    m_attemptOpen = false;
    m_segments.clear();
    m_holdStartedAt.reset();
    m_releasedAt.reset();
}

QString TryItOutRuntime::joinedText() const
{
    return m_segments.join(u' ').trimmed();
}

// Text and speed default to empty and 0, so a plain change to Idle also clears the last result.
// One signal covers all three values.
void TryItOutRuntime::setPane(PaneState state, QString text, int wpm)
{
    if (state == m_paneState && text == m_paneText && wpm == m_wordsPerMinute)
        return;
    m_paneState = state;
    m_paneText = std::move(text);
    m_wordsPerMinute = wpm;
    Q_EMIT paneChanged();
}

void TryItOutRuntime::setAttemptsCount(int count)
{
    if (count == m_attemptsCount)
        return;
    m_attemptsCount = count;
    Q_EMIT attemptsCountChanged();
}

void TryItOutRuntime::setHotkeyUnavailable(bool unavailable)
{
    if (unavailable == m_hotkeyUnavailable)
        return;
    m_hotkeyUnavailable = unavailable;
    Q_EMIT hotkeyUnavailableChanged();
}

} // namespace Corvane

#include "moc_TryItOutRuntime.cpp"
