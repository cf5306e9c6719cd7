#pragma once

// The quick-dictate window: a small editor in which the user speaks, watches
// a streaming preview of the words, may correct them, and then commits the
// text into the window that was active before quick dictate was asked for,
// or cancels. A pasted dictation leaves nothing stored.
//
// - The target is fixed when the model is made (the launcher captures it
//   before any of our windows activates); a target that is our own process
//   counts as none, and a commit without a target fails visibly.
// - start() chooses the preview (a cloud dictation engine, a missing model
//   or a host that cannot stream leave only a banner), then captures the
//   microphone to a file. A capture that cannot start leaves the typed text.
// - Confirmed preview segments are appended to liveText with one space.
// - commit(): text the user edited is pasted as it stands; otherwise the
//   captured file is transcribed once more by the dictation engine and that
//   text is pasted (the live text when the pass fails or finds nothing). An
//   empty result pastes nothing and ends like cancel. The paste service
//   brings the target to the front and waits (bounded) until it is active.
// - cancel(), and the window closing without a commit, stop the preview
//   engine and the microphone.
// - A commit that cannot paste (no target, the target gone, the paste
//   refused) loses nothing: the text goes on the clipboard and into the
//   dictation history with its captured audio, and the window stays open,
//   saying why nothing was pasted and where the text is, until the next
//   Return or Esc closes it.
// - The captured file is deleted once a dictation is pasted or cancelled;
//   a failure never deletes it.
// - A second commit or cancel while one runs is ignored.
// - Nothing recorded is lost: with a store given and the history on, the
//   capture is a pending dictation row from the moment the microphone runs.
//   The row goes with its audio once the text is pasted or the dictation is
//   cancelled, and once the history holds the unpasted text; the window
//   closing otherwise (the program quits) keeps it with the length reached,
//   and start-up mends one cut off by a crash.

#include "Corvane/Dictation/DictationEngineChoice.h"
#include "Corvane/Dictation/DictationStreamingSelection.h"
#include "Recording/PendingRecordingRow.h"
#include "Integrations/TextDelivery/DictationTarget.h"
#include "Integrations/TextDelivery/PasteMode.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/ViewModel.h"
#include "Transcription/TranscriptionEvent.h"
#include "Transcription/TranscriptionEventStream.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class AudioRecorder;
class ModelContext;
class PasteService;
class UserDefaults;

class QuickDictateWindowViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the quick-dictate window")
    Q_PROPERTY(QString liveText READ liveText WRITE setLiveText NOTIFY liveTextChanged FINAL)
    Q_PROPERTY(State state READ state NOTIFY stateChanged FINAL)
    // The reason of the failed state, shown verbatim.
    Q_PROPERTY(QString failureReason READ failureReason NOTIFY stateChanged FINAL)
    Q_PROPERTY(StreamingStatus streamingStatus READ streamingStatus NOTIFY streamingStatusChanged FINAL)
    Q_PROPERTY(bool isRecordingAudio READ isRecordingAudio NOTIFY isRecordingAudioChanged FINAL)
    // The dictation is over (committed, cancelled, or a failure the user has
    // read): the window closes.
    Q_PROPERTY(bool dismissed READ isDismissed NOTIFY dismissedChanged FINAL)

public:
    enum class State { Idle, Recording, Transcribing, Committed, Cancelled, Failed };
    Q_ENUM(State)
    enum class StreamingStatus { Live, MissingModel, CloudPreviewUnavailable, UnsupportedHost };
    Q_ENUM(StreamingStatus)

    struct Services
    {
        // The preview engine, or why there is none.
        std::function<QCoro::Task<DictationStreamingSelection>()> selectPreview;
        // The engine of the final pass over the captured file (no engine: the live text is pasted).
        std::function<QCoro::Task<DictationEngineChoice>()> selectBatchEngine;
        std::shared_ptr<AudioRecorder> recorder; // may be null: nothing is captured
        std::shared_ptr<PasteService> pasteService;
        UserDefaults &defaults;
        // Keeps text that could not be pasted in the dictation history, with
        // its audio when there is some, completing the capture's pending row
        // (null: none) in the same save; false when it could not be stored
        // (the pending row stays as it was). Empty: nothing is stored.
        std::function<QCoro::Task<bool>(QString text, std::optional<QUrl> audio, std::shared_ptr<Recording> pending)>
            keepUnpasted{};
        // Puts text on the clipboard; empty: the application's clipboard.
        std::function<void(const QString &text)> copyToClipboard{};
        // Where the capture waits as a pending dictation row while it
        // records; none: only an unpasted text is stored.
        ModelContext *context = nullptr;
    };

    QuickDictateWindowViewModel(Services services, DictationTarget target, QObject *parent = nullptr);
    ~QuickDictateWindowViewModel() override;

    QString liveText() const { return m_liveText; }
    // From the editor: marks the text as the user's own.
    void setLiveText(const QString &text);
    State state() const { return m_state; }
    QString failureReason() const { return m_failureReason; }
    StreamingStatus streamingStatus() const { return m_streamingStatus; }
    bool isRecordingAudio() const { return m_isRecordingAudio; }
    bool isDismissed() const { return m_dismissed; }
    const DictationTarget &target() const { return m_target; }
    bool userEdited() const { return m_userEdited; }
    bool isPreviewRunning() const { return bool(m_engine); }

    Q_INVOKABLE void start();
    Q_INVOKABLE void commit();
    Q_INVOKABLE void cancel();
    // From the view: whether typed keys reach the editor (its window is
    // active and the editor holds the focus). Only logged.
    Q_INVOKABLE void noteEditorKeyboard(bool hasKeyboard);
    QCoro::Task<void> startAsync();
    QCoro::Task<void> commitAsync();
    QCoro::Task<void> cancelAsync();

    // "characterByCharacter" when stored so or when the target refuses pastes; else verbatim.
    static PasteMode resolvedPasteMode(const UserDefaults &defaults, const DictationTarget &target);
    // Segments ordered by start, each trimmed, joined by one space; blank
    // segments add nothing.
    static QString joinedText(TranscriptionSegmentList segments);
    // `words` trimmed after `text`, one space between them unless `text`
    // already ends in one; `text` itself when `words` is blank.
    static QString appendedWords(const QString &text, const QString &words);

Q_SIGNALS:
    void liveTextChanged();
    void stateChanged();
    void streamingStatusChanged();
    void isRecordingAudioChanged();
    void dismissedChanged();

private:
    static QCoro::Task<void> readPreview(QPointer<QuickDictateWindowViewModel> self, TranscriptionEventStream stream,
                                         CancellationToken token);
    QCoro::Task<void> stopPreview();
    // Stops the capture this model started; its file, or nothing.
    QCoro::Task<std::optional<QUrl>> stopCapture();
    QCoro::Task<QString> finalText(std::optional<QUrl> capture);
    void handlePreview(const TranscriptionEvent &event);
    void appendPreview(const QString &text);
    void setState(State state, const QString &reason = {});
    void setStreamingStatus(StreamingStatus status);
    void setRecordingAudio(bool recording);
    void finishCancelled();
    void dismiss();
    // A commit that could not paste: the text kept (clipboard, history with
    // the audio) and the reason shown with where the text went.
    QCoro::Task<void> keepUnpasted(QString text, std::optional<QUrl> capture, QString reason);
    // The capture's pending row: stored as the microphone runs; the capture
    // and its row go together once nothing of them is to be kept.
    void storePendingCapture();
    void forgetCapture(const std::optional<QUrl> &capture);

    Services m_services;
    DictationTarget m_target;
    QString m_liveText;
    bool m_userEdited = false;
    State m_state = State::Idle;
    QString m_failureReason;
    StreamingStatus m_streamingStatus = StreamingStatus::Live;
    bool m_isRecordingAudio = false;
    bool m_ending = false; // a commit or cancel is under way or done
    bool m_failureShown = false; // the paste failed; the next commit or cancel closes
    bool m_dismissed = false;

    std::shared_ptr<StreamingTranscriptionEngine> m_engine;
    std::shared_ptr<CancellationSource> m_previewCancel;
    std::optional<PendingRecordingRow> m_pending;
    Logger m_log;
};

} // namespace Corvane
