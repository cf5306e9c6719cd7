#pragma once

// The practice behind the wizard's last page. While it runs it takes the
// dictation key away from the application's hotkey dictation (through the
// wizard's pause), watches the chosen chord with a watcher of its own,
// streams the microphone while the chord is held, shows the words live and
// scores each finished attempt: at least one word and at least half a second
// from press to release count, the speed being the words per minute over
// that hold (rounded half away from zero, kept within 1…999). Nothing is
// pasted or stored. An engine that ends without a result (let go of before
// its model was loaded) settles the attempt with the words it showed, so
// the next press practises again.
//
// A watcher that cannot be installed (no keyboard access in this session)
// leaves the runtime running without events and says so
// (hotkeyUnavailable), so the page can offer to skip practice. stop() ends
// everything start() began, also a start() still waiting, and always gives
// the key back. Main thread.

#include "Integrations/Hotkeys/HotkeyEvent.h"
#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"
#include "Transcription/TranscriptionEventStream.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class DictationHotkeyPause;
class HotkeyService;
class StreamingTranscriptionEngine;
class UserDefaults;

class TryItOutRuntime : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the dictation setup wizard")
    Q_PROPERTY(PaneState paneState READ paneState NOTIFY paneChanged FINAL)
    // The live words while recording, the final words once committed.
    Q_PROPERTY(QString paneText READ paneText NOTIFY paneChanged FINAL)
    Q_PROPERTY(int wordsPerMinute READ wordsPerMinute NOTIFY paneChanged FINAL)
    Q_PROPERTY(int attemptsCount READ attemptsCount NOTIFY attemptsCountChanged FINAL)
    Q_PROPERTY(QString keyLabel READ keyLabel CONSTANT FINAL)

public:
    enum class PaneState { Idle, Recording, Committed };
    Q_ENUM(PaneState)

    struct Services
    {
        // A fresh watcher for the practice chord.
        std::function<std::shared_ptr<HotkeyService>()> makeHotkeyService;
        // The engine of one attempt; none when no live engine can run.
        std::function<QCoro::Task<std::shared_ptr<StreamingTranscriptionEngine>>()> makeStreamingEngine;
        // May be null: nothing is paused.
        DictationHotkeyPause *pause = nullptr;
    };

    TryItOutRuntime(KeystrokeChord chord, QString keyLabel, Services services, QObject *parent = nullptr);
    ~TryItOutRuntime() override;

    // The chord to practise: the preset's chord, else the stored chord, else
    // the default chord.
    static KeystrokeChord resolveChord(const UserDefaults &defaults);
    // The name of that key for people: the preset's key name, else the
    // stored chord's glyphs, else a generic name.
    static QString resolveKeyLabel(const UserDefaults &defaults);
    // Words separated by any white space.
    static int wordCount(const QString &text);
    // The words per minute of an attempt, or none when it does not count.
    static std::optional<int> score(int words, double heldSeconds);

    QCoro::Task<void> start();
    QCoro::Task<void> stop();

    PaneState paneState() const { return m_paneState; }
    QString paneText() const { return m_paneText; }
    int wordsPerMinute() const { return m_wordsPerMinute; }
    int attemptsCount() const { return m_attemptsCount; }
    QString keyLabel() const { return m_keyLabel; }
    const KeystrokeChord &chord() const { return m_chord; }
    bool isRunning() const { return m_running; }
    // The watcher of the last start could not be installed.
    bool isHotkeyUnavailable() const { return m_hotkeyUnavailable; }

Q_SIGNALS:
    void paneChanged();
    void attemptsCountChanged();
    void hotkeyUnavailableChanged();

private:
    void setPane(PaneState state, QString text = {}, int wpm = 0);
    void setAttemptsCount(int count);
    void setHotkeyUnavailable(bool unavailable);
    QString joinedText() const;

    QCoro::Task<void> handleHotkeyEvent(HotkeyEvent event);
    QCoro::Task<void> handlePress(QDateTime at);
    QCoro::Task<void> handleRelease(QDateTime at);
    QCoro::Task<void> handleCancel();
    void handleTranscriptionEvent(const TranscriptionEvent &event);
    void finishAttempt();
    void clearAttempt();

    static QCoro::Task<void> runHotkeyLoop(QPointer<TryItOutRuntime> self, AsyncChannel<HotkeyEvent> events,
                                           CancellationToken token);
    static QCoro::Task<void> runEngineLoop(QPointer<TryItOutRuntime> self, TranscriptionEventStream events,
                                           CancellationToken token);

    KeystrokeChord m_chord;
    QString m_keyLabel;
    Services m_services;

    PaneState m_paneState = PaneState::Idle;
    QString m_paneText;
    int m_wordsPerMinute = 0;
    int m_attemptsCount = 0;
    bool m_running = false;
    bool m_hotkeyUnavailable = false;
    quint64 m_generation = 0;

    std::shared_ptr<HotkeyService> m_hotkeyService;
    std::unique_ptr<CancellationSource> m_eventsLoop;
    std::shared_ptr<StreamingTranscriptionEngine> m_engine;
    std::unique_ptr<CancellationSource> m_engineLoop;
    bool m_attemptOpen = false;
    QStringList m_segments;
    std::optional<QDateTime> m_holdStartedAt;
    std::optional<QDateTime> m_releasedAt;

    Logger m_log;
};

} // namespace Corvane
