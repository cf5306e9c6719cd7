#pragma once

// Opens the live dictation overlay ("live-dictation") when a hotkey
// dictation take records, transcribes or pastes, and closes it when the take
// is over. On a completed or failed take the overlay stays `linger` longer,
// so its caption (a failure in particular) can be read; a new take in that
// time keeps it open. Idle closes it at once, unless it is lingering. Only
// changes count: the state at observe() is not acted on. `isOpen` records
// what this presenter did (a window closed by other means stays "open" until
// a take ends). Main thread.

#include "Integrations/Hotkeys/DictationState.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace Corvane {

class LiveDictationStatus;

class LiveDictationOverlayPresenter : public QObject
{
    Q_OBJECT

public:
    static inline const QString windowId = QStringLiteral("live-dictation");
    static constexpr std::chrono::milliseconds defaultLinger{1500};

    struct Actions
    {
        std::function<void(const QString &id)> openWindow;
        std::function<void(const QString &id)> dismissWindow;
    };

    explicit LiveDictationOverlayPresenter(Actions actions, std::chrono::milliseconds linger = defaultLinger,
                                           QObject *parent = nullptr);

    // Follows the changes of `status` (which must outlive the observation)
    // until stop(); null stops.
    void observe(const LiveDictationStatus *status);
    // Stops following; an open overlay closes.
    void stop();

    void handle(const DictationState &state);
    bool isOpen() const { return m_isOpen; }

private:
    void open();
    void dismiss();

    Actions m_actions;
    QTimer m_linger;
    QMetaObject::Connection m_feed;
    bool m_isOpen = false;
};

} // namespace Corvane
