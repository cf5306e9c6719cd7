#include "Corvane/App/PendingRecordingRecovery.h"

#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Platform/CorvaneError.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/RecordingBookmark.h"

#include <QFileInfo>

#include <cmath>

namespace Corvane {

namespace {

constexpr double kTolerance = 0.1;

std::optional<double> fileDuration(const QString &path)
{
    try {
        AudioDecoder decoder(path);
        const double seconds = decoder.durationSeconds();
        if (seconds > 0)
            return seconds;
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

} // namespace

PendingRecordingRecovery::PendingRecordingRecovery(ModelContext &context, QUrl recordingsDirectory)
    : m_context(context)
    , m_recordingsDirectory(std::move(recordingsDirectory))
    , m_log(Logger::make(QStringLiteral("RecordingRecovery")))
{
}

int PendingRecordingRecovery::recover()
{
    FetchDescriptor<Recording> pending;
    pending.predicate = Recording::Keys::transcriptionPending == true && Recording::Keys::deletedAt == std::nullopt;
    std::vector<std::shared_ptr<Recording>> rows;
    try {
        rows = m_context.fetch(pending);
    } catch (const std::exception &error) {
        m_log.error(u"Pending recordings could not be read: %1", pub(errorDescription(error)));
        return 0;
    }
    int corrected = 0;
    for (const auto &row : rows) {
        if (!row->audioFileURL() && !row->mixedSidecarFileName())
            continue;
        const std::optional<double> seconds =
            row->mixedSidecarFileName() ? twoTrackSeconds(*row) : singleFileSeconds(*row);
        if (!seconds)
            continue;
        if (const auto meeting = row->meeting(); meeting && !meeting->endedAt()) {
            meeting->setEndedAt(row->createdAt().addMSecs(qint64(*seconds * 1000)));
            ++corrected;
        }
        if (std::abs(*seconds - row->durationSeconds()) <= kTolerance)
            continue;
        m_log.info(u"Recovered pending recording %1: length %2 s → %3 s from its audio file",
                   pub(row->id().toString(QUuid::WithoutBraces)), pub(row->durationSeconds()), pub(*seconds));
        row->setDurationSeconds(*seconds);
        ++corrected;
    }
    if (corrected == 0)
        return 0;
    try {
        m_context.saveOrRollBack();
    } catch (const std::exception &error) {
        m_log.error(u"Recovered recording lengths could not be saved: %1", pub(errorDescription(error)));
        return 0;
    }
    return corrected;
}

std::optional<double> PendingRecordingRecovery::singleFileSeconds(const Recording &row) const
{
    const auto url = RecordingBookmark::resolveBookmark(*row.audioFileURL(), m_recordingsDirectory);
    if (!url || !QFileInfo::exists(url->toLocalFile())) {
        m_log.error(u"Pending recording %1 has no audio file on disk; left as it is",
                    pub(row.id().toString(QUuid::WithoutBraces)));
        return std::nullopt;
    }
    const std::optional<double> seconds = fileDuration(url->toLocalFile());
    if (!seconds) {
        m_log.error(u"Pending recording %1: its audio file cannot be read; left as it is",
                    pub(row.id().toString(QUuid::WithoutBraces)));
    }
    return seconds;
}

std::optional<double> PendingRecordingRecovery::twoTrackSeconds(const Recording &row) const
{
    const QString folder = m_recordingsDirectory.toLocalFile();
    MixedRecordingMetadata metadata;
    try {
        metadata = MixedRecordingMetadata::readNamed(*row.mixedSidecarFileName(), folder);
    } catch (const std::exception &error) {
        m_log.error(u"Pending recording %1: its sidecar cannot be read (%2); left as it is",
                    pub(row.id().toString(QUuid::WithoutBraces)), pub(errorDescription(error)));
        return std::nullopt;
    }
    std::optional<double> longest;
    for (const AudioSource side : {AudioSource::microphone, AudioSource::systemAudio}) {
        const std::optional<QString> path = metadata.trackPath(side, folder);
        const std::optional<double> seconds = path ? fileDuration(*path) : std::nullopt;
        if (seconds && (!longest || *seconds > *longest))
            longest = seconds;
    }
    if (!longest) {
        m_log.error(u"Pending recording %1: none of its tracks can be read; left as it is",
                    pub(row.id().toString(QUuid::WithoutBraces)));
        return std::nullopt;
    }
    bool spansDiffer = false;
    for (auto &track : metadata.sources) {
        spansDiffer = spansDiffer || std::abs(track.startSeconds + track.durationSeconds - *longest) > kTolerance;
        track.startSeconds = 0;
        track.durationSeconds = *longest;
    }
    if (spansDiffer) {
        try {
            metadata.write(folder);
            m_log.info(u"Recovered the sidecar of pending recording %1: tracks span %2 s",
                       pub(row.id().toString(QUuid::WithoutBraces)), pub(*longest));
        } catch (const std::exception &error) {
            m_log.error(u"The sidecar of pending recording %1 could not be mended: %2",
                        pub(row.id().toString(QUuid::WithoutBraces)), pub(errorDescription(error)));
        }
    }
    return longest;
}

} // namespace Corvane
