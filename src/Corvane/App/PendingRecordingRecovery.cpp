#include "Corvane/App/PendingRecordingRecovery.h"

#include "Models/Recording.h"
#include "Platform/CorvaneError.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Store/ModelContext.h"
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
        if (row->mixedSidecarFileName() || !row->audioFileURL())
            continue;
        const auto url = RecordingBookmark::resolveBookmark(*row->audioFileURL(), m_recordingsDirectory);
        if (!url || !QFileInfo::exists(url->toLocalFile())) {
            m_log.error(u"Pending recording %1 has no audio file on disk; left as it is",
                        pub(row->id().toString(QUuid::WithoutBraces)));
            continue;
        }
        const std::optional<double> seconds = fileDuration(url->toLocalFile());
        if (!seconds) {
            m_log.error(u"Pending recording %1: its audio file cannot be read; left as it is",
                        pub(row->id().toString(QUuid::WithoutBraces)));
            continue;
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

} // namespace Corvane
