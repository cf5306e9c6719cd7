// The mixed-meeting entry of RecordingPipeline: a two-track recording, read
// from its sidecar, mixed down, transcribed, attributed and stored.

#include "Corvane/Pipeline/DefaultRecordingTitle.h"
#include "Platform/TextFormat.h"
#include "Corvane/Pipeline/Downmix.h"
#include "Corvane/Pipeline/PersistTransaction.h"
#include "Corvane/Pipeline/PostTranscribeHookChain.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/Pipeline/StoredRecordingCompletion.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/RecordingBookmark.h"
#include "Transcription/TranscriptionEngine.h"

#include <QFileInfo>

namespace Corvane {

// Takes a two-track recording from its sidecar to a stored transcript. The sidecar is checked
// first, so a broken one fails before any audio work. Each failure ends in a null transcript.
QCoro::Task<std::shared_ptr<Transcript>> RecordingPipeline::transcribeMixed(MixedRequest request)
{
    if (!passReentryGuard(u"Pipeline already in flight (mixed entry); ignoring re-entry."))
        co_return std::shared_ptr<Transcript>();

    const QString sidecarPath = request.sidecarURL.toLocalFile();
    const QString folder = QFileInfo(sidecarPath).absolutePath();
    MixedRecordingMetadata metadata;
    try {
        // Read synchronously: no other entry can start between the guard and
        // the first status change.
        metadata = MixedRecordingMetadata::read(sidecarPath);
    } catch (const std::exception &error) {
        const QString message = QStringLiteral("Sidecar decode failed: ") + QString::fromUtf8(error.what());
        m_log.error(u"%1", pub(message));
        fail(message);
        co_return std::shared_ptr<Transcript>();
    }

    // Track names resolve only inside the sidecar's folder.
    const auto micPath = metadata.trackPath(AudioSource::microphone, folder);
    const auto systemPath = metadata.trackPath(AudioSource::systemAudio, folder);
    // Both tracks are required. Passing this check is also what the track lookups in the downmix
    // call below rely on when they dereference their results.
    if (!micPath || !systemPath) {
        const QString message = QStringLiteral("Sidecar missing required source URLs (mic and systemAudio)");
        m_log.error(u"%1", pub(message));
        fail(message);
        co_return std::shared_ptr<Transcript>();
    }

    setStatus(PipelineStatus::transcribing(0));
    // The mix lives until the run is over (it is also what speakers are
    // separated on) and is removed whatever happens.
    DownmixResult downmix;
    QString downmixFailure;
    try {
        // Each track goes in with its own start time, since the two need not have begun together
        // and the segments are later matched against the tracks' times.
        auto mixing = Downmix::make({*micPath, metadata.track(AudioSource::microphone)->startSeconds},
                                    {*systemPath, metadata.track(AudioSource::systemAudio)->startSeconds});
        downmix = co_await std::move(mixing);
    } catch (const std::exception &error) {
        downmixFailure = QString::fromUtf8(error.what());
    }
    // Null means no exception was caught. An exception with an empty message leaves an empty,
    // non-null string and is still treated as a failure.
    if (!downmixFailure.isNull()) {
        const QString message = QStringLiteral("Downmix failed: ") + downmixFailure;
        m_log.error(u"%1", pub(message));
        fail(message);
        co_return std::shared_ptr<Transcript>();
    }

    std::shared_ptr<TranscriptionEngine> engine = request.engine;
    if (!engine) {
        auto selection = selectEngine(QStringLiteral("mixedMeeting"), QStringLiteral("Engine selection failed: "));
        engine = co_await std::move(selection);
        if (!engine)
            co_return std::shared_ptr<Transcript>();
    }
    // No vocabulary prompt: the engine keeps the prefix it has.
    const QString language = resolveLanguage(request.language);
    // The engine hears the mix and not the separate tracks, so its segments do not say which side
    // spoke; persistMixed works that out from track times and loudness.
    auto reading = readTranscription(engine, QUrl::fromLocalFile(downmix.file.path()), language);
    const EventLoopOutcome outcome = co_await std::move(reading);
    if (outcome.failure) {
        m_log.error(u"Mixed transcription failed: %1", pub(*outcome.failure));
        fail(*outcome.failure);
        co_return std::shared_ptr<Transcript>();
    }
    if (!outcome.result) {
        const QString message = QStringLiteral("Transcription stream ended without a terminal event");
        m_log.error(u"%1", pub(message));
        fail(message);
        co_return std::shared_ptr<Transcript>();
    }
    auto persist = persistMixed(*outcome.result, std::move(metadata), request.sidecarURL, *micPath, downmix.file.path(),
                                downmix.microphone, downmix.systemAudio, request.title,
                                request.engineID.value_or(QStringLiteral("local-whisper")), request.recordingID);
    // Awaited here and not handed on as a task: the mix belongs to this frame, and persistMixed
    // still reads it by path while separating speakers.
    co_return co_await std::move(persist);
}

// Stores a mixed run: labels each segment with its track, separates speakers on the mix, then
// fills the waiting row or creates a new one, commits, and runs the hooks. The arguments are taken
// by value because they must survive the suspensions.
QCoro::Task<std::shared_ptr<Transcript>> RecordingPipeline::persistMixed(
    TranscriptionResultDTO result, MixedRecordingMetadata metadata, QUrl sidecarURL, QString micTrackPath,
    QString downmixPath, TrackLoudness micLoudness, TrackLoudness systemLoudness, QString title, QString engineID,
    std::optional<PersistentIdentifier> recordingID)
{
    // Refers into the by-value metadata parameter, which lives in the coroutine frame, so it is
    // still valid after the co_await below.
    const auto &tracks = metadata.sources;
    BuiltTranscript built = buildTranscript(result, engineID, [&](const TranscriptionSegmentDTO &segment) {
        return std::optional(
            segmentAudioSource(tracks, segment.startSeconds, segment.endSeconds, micLoudness, systemLoudness));
    });
    PersistTransaction transaction(m_services.modelContext);

    std::vector<AudioSourceSeed> seeds;
    seeds.reserve(built.segments.size());
    // One seed per segment, with the segment's times and its track. The seeds carry the track
    // labels to the diarization engine, and the meeting rule in autoDetectYou depends on clusters
    // that come back biased towards the microphone.
    for (const auto &segment : built.segments) {
        seeds.push_back(
            {segment->startSeconds(), segment->endSeconds(), segment->audioSource().value_or(AudioSource::unknown)});
    }
    // Separated on the mix, which holds both sides' voices on the same time
    // line as the segments and seeds.
    auto diarization = m_speakers.diarize(QUrl::fromLocalFile(downmixPath), built.segments, std::move(seeds),
                                          DiarizationEntry::meeting, transaction);
    co_await std::move(diarization);

    // The recording lasts until its later track ends.
    double tracksEnd = 0;
    // A track starting at 0 and lasting 60 seconds and another starting at 5 and lasting 58 give
    // 63. The longest track alone would give 60 and lose the late start.
    for (const auto &track : tracks)
        tracksEnd = std::max(tracksEnd, track.startSeconds + track.durationSeconds);
    const double duration = recordingDuration(result, tracksEnd);
    QString runTitle = title.trimmed();
    if (runTitle.isEmpty())
        runTitle = defaultRecordingTitle(built.createdAt);

    std::shared_ptr<Recording> recording;
    // An identifier that yields no row leaves the pointer null, and the run then stores a new
    // recording below, so the transcript is not dropped.
    if (recordingID)
        recording = m_services.modelContext.model<Recording>(*recordingID);
    if (recording) {
        // The capture's row waited for this transcript; it has it now, as a
        // two-track recording.
        const RecordingSource oldSource = recording->source();
        const auto oldSidecar = recording->mixedSidecarFileName();
        // Captures by value, so the undo step owns the recording and the old values. It is
        // registered before the setters run, which would otherwise have overwritten what it must
        // restore.
        transaction.onRollback([=] {
            recording->setSource(oldSource);
            recording->setMixedSidecarFileName(oldSidecar);
        });
        recording->setSource(RecordingSource::mixed);
        transaction.insert(built.transcript);
        // The empty URL is passed because the audio file is set below, in one place for both
        // branches.
        completeStoredRecording(recording, transaction, built.transcript, duration, runTitle, QUrl());
    } else {
        recording = Recording::make(QUuid::createUuid(), built.createdAt, duration, std::nullopt,
                                    RecordingSource::mixed, runTitle);
        built.transcript->setRecording(recording);
        transaction.insert(recording);
        transaction.insert(built.transcript);
    }
    // The microphone track becomes the recording's audio file, since the mix is removed when the
    // run ends.
    recording->setAudioFileURL(RecordingBookmark::makeBookmark(QUrl::fromLocalFile(micTrackPath)));
    // Only the file name is kept, without its folder: a sidecar at /takes/a/meeting.json is stored
    // as meeting.json.
    recording->setMixedSidecarFileName(QFileInfo(sidecarURL.toLocalFile()).fileName());
    for (const auto &segment : built.segments)
        transaction.insert(segment);
    if (!commitRun(transaction, RecordingSource::mixed, u"Save failed: "))
        co_return std::shared_ptr<Transcript>();

    setStatus(PipelineStatus::completed());
    m_log.info(u"Mixed pipeline completed: persisted transcript %1.", pub(uuidText(built.transcript->id())));
    reportCompleted(result, duration, RecordingSource::mixed);

    // The hooks start only after the commit, so they work on a transcript that is already saved.
    // They are awaited, so the caller gets the transcript once they have finished. The chain is
    // dereferenced without a check and must be set.
    PostTranscribeContext context{built.transcript, recording, &m_services.modelContext, QString(), std::nullopt};
    auto hooks = m_services.postTranscribeChain->run(std::move(context));
    co_await std::move(hooks);
    co_return built.transcript;
}

} // namespace Corvane
