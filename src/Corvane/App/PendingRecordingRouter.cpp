#include "Corvane/App/PendingRecordingRouter.h"

#include "Models/Recording.h"
#include "Platform/CorvaneError.h"
#include "Platform/Store/ModelContext.h"

namespace Corvane {

PendingRecordingRouter::PendingRecordingRouter(Destinations destinations)
    : m_destinations(std::move(destinations))
    , m_log(Logger::make(QStringLiteral("RecordingRecovery")))
{
}

PendingRecordingKind PendingRecordingRouter::kindOf(const Recording &recording)
{
    if (recording.mixedSidecarFileName() || recording.source() == RecordingSource::mixed)
        return PendingRecordingKind::twoTrack;
    switch (recording.source()) {
    case RecordingSource::dictation:
        return PendingRecordingKind::dictation;
    case RecordingSource::systemAudio:
        return PendingRecordingKind::appAudio;
    case RecordingSource::microphone:
    case RecordingSource::imported:
    case RecordingSource::mixed:
        break;
    }
    return PendingRecordingKind::waitsInQueue;
}

const PendingRecordingRouter::Destination *PendingRecordingRouter::destinationOf(PendingRecordingKind kind) const
{
    const Destination *destination = nullptr;
    switch (kind) {
    case PendingRecordingKind::twoTrack:
        destination = &m_destinations.twoTrack;
        break;
    case PendingRecordingKind::dictation:
        destination = &m_destinations.dictation;
        break;
    case PendingRecordingKind::appAudio:
        destination = &m_destinations.appAudio;
        break;
    case PendingRecordingKind::waitsInQueue:
        break;
    }
    return destination && *destination ? destination : nullptr;
}

int PendingRecordingRouter::route(ModelContext &context) const
{
    FetchDescriptor<Recording> pending;
    pending.predicate = Recording::Keys::transcriptionPending == true && Recording::Keys::deletedAt == std::nullopt;
    pending.sortBy = {SortDescriptor<Recording>::forward(Recording::Keys::createdAt)};
    std::vector<std::shared_ptr<Recording>> rows;
    try {
        rows = context.fetch(pending);
    } catch (const std::exception &error) {
        m_log.error(u"Pending recordings could not be read: %1", pub(errorDescription(error)));
        return 0;
    }
    int queued = 0;
    int waiting = 0;
    for (const auto &row : rows) {
        const Destination *destination = destinationOf(kindOf(*row));
        if (!destination) {
            ++waiting;
            continue;
        }
        if ((*destination)(row))
            ++queued;
    }
    m_log.info(u"Pending recordings at start-up: %1 queued for transcription, %2 wait in the queue", pub(queued),
               pub(waiting));
    return queued;
}

} // namespace Corvane
