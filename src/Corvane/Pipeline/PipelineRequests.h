#pragma once

// What callers hand to the pipeline's entries, and what the dictation entry
// returns. Optional fields left empty take the entry's defaults.

#include "Diarization/DiarizationHint.h"
#include "Integrations/TextDelivery/DictationInsertionStrategy.h"
#include "Integrations/TextDelivery/DictationTarget.h"
#include "Integrations/TextDelivery/PasteError.h"
#include "Integrations/TextDelivery/PasteMode.h"
#include "Models/RecordingSource.h"
#include "Platform/Store/PersistentIdentifier.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <functional>
#include <optional>

namespace Corvane {

class DictationTextCorrector;
class PersistTransaction;
class Recording;
class Transcript;
class TranscriptionEngine;

// The full pipeline on one file (a finished microphone capture, a watched file).
struct FullPipelineRequest
{
    QUrl audioURL;
    RecordingSource source = RecordingSource::microphone;
    std::optional<QString> originalFileName; // the name the file had when found: titles imports
    std::optional<QString> audioFilename;    // only passed on to the hooks
    std::optional<QString> destinationSubfolder;
    std::optional<QString> title;
    std::optional<QString> language; // none: the language setting
};

// A voice memo or any single audio file handed in.
struct VoiceMemoRequest
{
    QUrl audioURL;
    QString title;
    std::shared_ptr<TranscriptionEngine> engine;  // none: the batch engine selector
    std::optional<QString> engineID;              // stored as the transcript's engine; "local-whisper" when none
    std::optional<DiarizationHint> hint;          // single: one speaker; multi or none: diarize
    std::shared_ptr<Recording> existingRecording; // a stored row this run completes
    std::optional<QString> language;
    // What is stored: the user's own memo (microphone), or a file opened or
    // dropped (imported: stored under its own kind, its voices not the user's).
    RecordingSource source = RecordingSource::microphone;
    // Adds the caller's own records of the recording (a memo's takes, markers
    // and notes) to the run's save, so they are stored with the transcript or
    // not at all. Called once, just before the save.
    std::function<void(const std::shared_ptr<Recording> &, PersistTransaction &)> beforeSave{};
};

// One application's audio.
struct SystemAudioRequest
{
    QUrl audioURL;
    QString title;
    std::optional<QString> language;
    std::shared_ptr<Recording> existingRecording{}; // a stored row this run completes
};

// A two-track recording described by its sidecar.
struct MixedRequest
{
    QUrl sidecarURL;
    QString title;
    std::shared_ptr<TranscriptionEngine> engine;
    std::optional<QString> engineID;
    std::optional<PersistentIdentifier> recordingID; // the stored row this run completes
    std::optional<QString> language;
};

// A language-model grammar fix of the dictated text before it is delivered.
struct GrammarFixContext
{
    std::shared_ptr<DictationTextCorrector> corrector;
    QString language; // the text's language; empty: the transcript's
};

// A hotkey dictation.
struct DictationRequest
{
    QUrl audioURL;
    QString title;
    std::shared_ptr<TranscriptionEngine> engine;
    std::optional<QString> engineID;
    DictationTarget target; // not captured: the transcript is kept, nothing is delivered
    PasteMode pasteMode = PasteMode::verbatim;
    DictationInsertionStrategy strategy = DictationInsertionStrategy::clipboard;
    std::optional<GrammarFixContext> grammarFix; // none: the verbatim text is delivered
    std::optional<QString> language;
    std::function<void()> onDelivering; // called once transcription is done, just before delivery
    // Called as soon as the transcript is stored (or known not to be kept),
    // before any delivery: a placeholder the caller kept for the take can go.
    std::function<void()> onStored{};
    // A stored row this run completes (a take kept pending by a program that
    // ended before it was transcribed), rather than a new one.
    std::shared_ptr<Recording> existingRecording{};
    // False: the text is only kept in the history (its target is long gone).
    bool deliver = true;
};

struct DictationOutcome
{
    std::shared_ptr<Transcript> transcript; // saved, or unsaved when the history is off; none on failure
    std::optional<PasteError> pasteError;
};

} // namespace Corvane
