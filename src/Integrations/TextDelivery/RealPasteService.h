#pragma once

// The paste service of an X11 session. Either mode first checks that the
// target is still there (its process runs, its window exists), brings the
// target window to the front and waits until the window manager reports it
// active, and waits (bounded) for the user to let go of the modifier keys,
// since keystrokes go to whatever has the focus and combine with held keys.
//
// verbatim: snapshot of the clipboard (every target the owner offers), our
// own ownership with the text, the application's paste chord (Ctrl+V, or
// Ctrl+Shift+V in terminals), then the clipboard is kept until the target
// has fetched the text (bounded wait) and restored afterwards on every path,
// failures included. A copy the user made meanwhile is left alone. A
// clipboard that was empty is empty again. When the clipboard cannot be
// read, nothing is pasted (pasteboardWriteFailed) rather than risk losing it.
//
// characterByCharacter: types the text through XTEST, delay per character
// from the provider (5 to 50 ms, anything else 10); the clipboard is not
// touched.
//
// One paste at a time: a second paste waits for the first to finish.
// Errors: targetAppGone (process or window gone), synthesisFailed (-1 keys
// could not be posted, -2 the window could not be activated),
// pasteboardWriteFailed.

#include "Integrations/TextDelivery/PasteService.h"
#include "Platform/AsyncChannel.h"
#include "Platform/Logging/Logger.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace Corvane {

class X11ClipboardOffer;

// How long a paste waits, at most, for each step.
struct PasteTiming
{
    std::chrono::milliseconds activation{2000};      // the window manager makes the target active
    std::chrono::milliseconds modifierRelease{1500}; // the user lets go of the hotkey's modifiers
    std::chrono::milliseconds clipboardRead{2000};   // the clipboard's owner hands over what it holds
    std::chrono::milliseconds fetch{2000};           // the target fetches the pasted text
};

class RealPasteService final : public QObject, public PasteService
{
    Q_OBJECT

public:
    static constexpr qint64 minCharacterDelayMs = 5;
    static constexpr qint64 maxCharacterDelayMs = 50;
    static constexpr qint64 defaultCharacterDelayMs = 10;

    using Timing = PasteTiming;

    using DelayProvider = std::function<qint64()>;
    using TargetCheck = std::function<bool(const DictationTarget &)>;

    explicit RealPasteService(DelayProvider characterDelayMs,
                              TargetCheck isTargetAlive = &RealPasteService::isTargetAlive,
                              Timing timing = PasteTiming(), QObject *parent = nullptr);
    ~RealPasteService() override;

    QCoro::Task<void> paste(QString text, DictationTarget target, PasteMode mode) override;

    // 5 to 50 stays; anything else is the default.
    static qint64 effectiveCharacterDelay(qint64 stored);
    static bool isProcessRunning(qint32 pid);
    // The process runs (when known) and the window exists (when known).
    static bool isTargetAlive(const DictationTarget &target);

private:
    struct Outcome;
    QCoro::Task<void> pasteNow(QString text, DictationTarget target, PasteMode mode);

    DelayProvider m_characterDelayMs;
    TargetCheck m_isTargetAlive;
    Timing m_timing;
    AsyncChannel<bool> m_turn; // one token: whoever holds it pastes
    // The previous clipboard we serve again after a paste, until someone copies.
    std::shared_ptr<X11ClipboardOffer> m_restoredClipboard;
    Logger m_log;
};

} // namespace Corvane
