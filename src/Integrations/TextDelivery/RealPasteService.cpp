/*
 * Delivers text to another X11 window through synthesized keys, either typed out or pasted from a
 * clipboard this process owns for a moment. paste() is the gate: it checks the target, waits for
 * the token in m_turn, runs pasteNow() and hands the token back. pasteNow() copies what it needs
 * into a lambda for a worker, where the blocking X11 steps run in a fixed order. The worker
 * reports through an Outcome, and pasteNow() turns that into member updates, log lines and a
 * thrown PasteError once it has resumed.
 */
#include "Integrations/TextDelivery/RealPasteService.h"

#include "Integrations/TextDelivery/PasteChord.h"
#include "Integrations/TextDelivery/PasteError.h"
#include "Platform/Input/InputError.h"
#include "Platform/Input/X11Clipboard.h"
#include "Platform/Input/X11KeyInjector.h"
#include "Platform/Input/X11WindowFocus.h"
#include "Platform/Worker.h"

#include <cerrno>
#include <csignal>
#include <optional>

namespace Corvane {

// Carries the worker's result as values, so that pasteNow() can log and store the clipboard offer
// before it throws. error and restored can both be set: a paste that failed still brings back the
// old clipboard.
struct RealPasteService::Outcome
{
    std::optional<PasteError> error;
    QString detail;                              // for the log
    // Starts as true so that a paste refused by bringToFront() is not also logged as a missed
    // fetch.
    bool fetched = true;                         // verbatim: the target asked for the text
    std::shared_ptr<X11ClipboardOffer> restored; // verbatim: the previous clipboard, served again
};

namespace {

// Front window and free modifiers, or the error that stops the paste.
std::optional<PasteError> bringToFront(const DictationTarget &target, const RealPasteService::Timing &timing)
{
    // A window id of 0 means that no window is known and the pid has to do.
    if (target.window != 0) {
        if (!X11WindowFocus::windowExists(target.window))
            return PasteError::targetAppGone(target.pid);
        if (!X11WindowFocus::activate(target.window, timing.activation))
            return PasteError::synthesisFailed(-2);
    } else {
        // Only a process is known: type only when its window is in front already.
        const auto active = X11WindowFocus::activeWindow();
        // Keys go to whatever has the focus, so a front window of another process would receive
        // the text instead.
        if (!active || X11WindowFocus::windowPid(*active) != target.pid)
            return PasteError::synthesisFailed(-2);
    }
    // Comes last, right before the keys: a Shift still held would turn Ctrl+V into Ctrl+Shift+V.
    X11KeyInjector::waitForModifiersReleased(timing.modifierRelease);
    return std::nullopt;
}

} // namespace

RealPasteService::RealPasteService(DelayProvider characterDelayMs, TargetCheck isTargetAlive, Timing timing,
                                   QObject *parent)
    : QObject(parent)
    , m_characterDelayMs(std::move(characterDelayMs))
    , m_isTargetAlive(std::move(isTargetAlive))
    , m_timing(timing)
    , m_log(Logger::make(QStringLiteral("RealPasteService")))
{
    // Puts the single token into the channel. Without it the first paste would wait in next() for
    // good.
    m_turn.send(true);
}

RealPasteService::~RealPasteService() = default;

qint64 RealPasteService::effectiveCharacterDelay(qint64 stored)
{
    // Values out of range are replaced, not clamped: 5 and 50 stay, while 4, 51 and 0 give 10.
    return stored >= minCharacterDelayMs && stored <= maxCharacterDelayMs ? stored : defaultCharacterDelayMs;
}

bool RealPasteService::isProcessRunning(qint32 pid)
{
    // kill() takes 0 and negative numbers as process groups or broadcasts, so the answer would not
    // be about one process.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and just tests whether the process could be signalled. EPERM means
    // that it exists but belongs to another user.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool RealPasteService::isTargetAlive(const DictationTarget &target)
{
    if (target.pid > 0 && !isProcessRunning(target.pid))
        return false;
    // An X11 failure counts as a target that is gone, so callers get false instead of an
    // InputError.
    try {
        return target.window == 0 || X11WindowFocus::windowExists(target.window);
    } catch (const InputError &) {
        return false;
    }
}

QCoro::Task<void> RealPasteService::paste(QString text, DictationTarget target, PasteMode mode)
{
    // Checked before queueing, so a dead target fails at once. The wait may be long, which is why
    // bringToFront() looks at the window again.
    if (!m_isTargetAlive(target))
        throw PasteError::targetAppGone(target.pid);
    auto waiting = m_turn.next();
    co_await std::move(waiting);
    // The exception is parked so that the token goes back before it is rethrown. If it escaped
    // directly, one failed paste would block the later ones.
    std::exception_ptr failure;
    try {
        auto pasting = pasteNow(std::move(text), target, mode);
        co_await std::move(pasting);
    } catch (...) {
        failure = std::current_exception();
    }
    m_turn.send(true);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> RealPasteService::pasteNow(QString text, DictationTarget target, PasteMode mode)
{
    const Timing timing = m_timing;
    // Counts UTF-16 units, so an emoji outside the basic plane adds 2 to the logged number.
    const auto characters = text.size();
    if (mode == PasteMode::characterByCharacter) {
        // The provider is asked on each typing paste, before the worker starts, so a changed
        // setting takes effect with the next one.
        const auto delay = std::chrono::milliseconds(effectiveCharacterDelay(m_characterDelayMs()));
        auto typing = runOnWorker([text, target, timing, delay]() -> Outcome {
            try {
                if (auto refused = bringToFront(target, timing))
                    return {refused, {}, true, {}};
                X11KeyInjector::typeText(text, delay);
                return {};
            } catch (const InputError &error) {
                // An InputError thrown while activating the window also ends here, as -1; the -2
                // is for an activation that reported failure.
                return {PasteError::synthesisFailed(-1), error.message(), true, {}};
            }
        });
        const Outcome outcome = co_await std::move(typing);
        if (outcome.error) {
            if (!outcome.detail.isEmpty())
                m_log.error(u"Typing into pid %1 failed: %2", pub(target.pid), pub(outcome.detail));
            throw *outcome.error;
        }
        m_log.debug(u"posted %1 chars to pid %2", pub(qint64(characters)), pub(target.pid));
        co_return;
    }

    const PasteChord chord = PasteChords::forApplication(target.applicationID);
    auto pasting = runOnWorker([text, target, timing, chord]() -> Outcome {
        ClipboardContents previous;
        try {
            // Must run before our own offer exists, since taking ownership replaces what the
            // clipboard serves.
            previous = X11Clipboard::snapshot(timing.clipboardRead);
        } catch (const InputError &error) {
            // What the clipboard holds could not be read, so it could not be
            // put back: leave it untouched and paste nothing.
            return {PasteError::pasteboardWriteFailed(), error.message(), false, {}};
        }
        std::unique_ptr<X11ClipboardOffer> offer;
        try {
            // Ownership has to be in place before the chord is pressed, because the target may ask
            // for the clipboard as soon as it sees the keys.
            offer = std::make_unique<X11ClipboardOffer>(ClipboardContents::plainText(text));
        } catch (const InputError &error) {
            return {PasteError::pasteboardWriteFailed(), error.message(), false, {}};
        }
        // From here on errors are stored instead of returned, so that control reaches the
        // restoring step below.
        Outcome outcome;
        try {
            outcome.error = bringToFront(target, timing);
            if (!outcome.error) {
                std::vector<uint32_t> modifiers = {X11KeyInjector::keysymControl};
                if (chord == PasteChord::controlShiftV)
                    modifiers.push_back(X11KeyInjector::keysymShift);
                X11KeyInjector::pressChord(modifiers, X11KeyInjector::keysymV);
                // X11 keeps clipboard data with its owner and transfers it on request. Restoring
                // before the target has fetched would make it paste the old content.
                outcome.fetched = offer->waitForFetch(timing.fetch);
            }
        } catch (const InputError &error) {
            outcome.error = PasteError::synthesisFailed(-1);
            outcome.detail = error.message();
        }
        // Put the previous clipboard back, whatever happened, unless the user
        // copied something else meanwhile.
        if (!offer->lostOwnership() && !previous.isEmpty()) {
            try {
                // The new offer is made while ours still stands, so the clipboard is not left
                // without an owner in between.
                outcome.restored = std::make_shared<X11ClipboardOffer>(std::move(previous));
            } catch (const InputError &error) {
                outcome.detail += QStringLiteral(" (restoring the clipboard failed: %1)").arg(error.message());
            }
        }
        offer.reset(); // an empty previous clipboard: giving ours up leaves it empty
        return outcome;
    });
    Outcome outcome = co_await std::move(pasting);
    // Held in a member because the content can be served just as long as its owner lives. The
    // assignment also lets go of an offer kept from an earlier paste.
    if (outcome.restored)
        m_restoredClipboard = std::move(outcome.restored);
    // A missed fetch is logged but not thrown: the chord was sent, and the target may simply have
    // ignored it.
    if (!outcome.fetched)
        m_log.notice(u"pid %1 did not fetch the pasted text in time", pub(target.pid));
    if (outcome.error) {
        if (!outcome.detail.isEmpty())
            m_log.error(u"Paste into pid %1 failed: %2", pub(target.pid), pub(outcome.detail));
        throw *outcome.error;
    }
    m_log.debug(u"posted paste chord to pid %1", pub(target.pid));
}

} // namespace Corvane

#include "moc_RealPasteService.cpp"
