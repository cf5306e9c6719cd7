#include "Recording/RecordingBookmarkBackfill.h"

#include "Models/Recording.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/MixedRecordingMetadataError.h"
#include "Recording/RecordingSettings.h"

#include <QDir>
#include <QFileInfo>

namespace Corvane {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("RecordingBookmarkBackfill"));
    return logger;
}

} // namespace

std::optional<QUrl> RecordingBookmarkBackfill::mixedAudioURL(const Recording &recording) const
{
    const QString folder = recordingsDirectory.toLocalFile();
    const QString sidecarName = recording.mixedSidecarFileName().value_or(uuidText(recording.id())
                                                                          + QStringLiteral(".meta.json"));
    // A stored name is only ever a bare name inside the recordings folder.
    if (!MixedRecordingMetadata::isBareFileName(sidecarName))
        return std::nullopt;
    const QString sidecarPath = QDir(folder).filePath(sidecarName);
    if (!QFileInfo::exists(sidecarPath))
        return std::nullopt;

    MixedRecordingMetadata metadata;
    try {
        metadata = MixedRecordingMetadata::read(sidecarPath);
    } catch (const MixedRecordingMetadataError &error) {
        const bool unreadable = error.code() == MixedRecordingMetadataError::Code::unreadable;
        log().debug(unreadable ? u"QTX-843 backfill: sidecar read failed for %1 — %2"
                               : u"QTX-843 backfill: sidecar decode failed for %1 — %2",
                    pub(uuidText(recording.id())), pub(error.message()));
        return std::nullopt;
    }
    for (const auto &track : metadata.sources) {
        if (track.audioSource == AudioSource::microphone)
            return QUrl::fromLocalFile(QDir(folder).filePath(track.fileName));
    }
    return std::nullopt;
}

QCoro::Task<> RecordingBookmarkBackfill::run(ModelContext &modelContext) const
{
    if (defaults.value(RecordingSettings::bookmarkBackfillCompleted))
        co_return;

    std::vector<std::shared_ptr<Recording>> recordings;
    try {
        recordings = modelContext.fetch<Recording>();
    } catch (const std::exception &error) {
        log().error(u"QTX-843 backfill: fetch failed (%1); will retry next launch.",
                    pub(QString::fromUtf8(error.what())));
        co_return;
    }

    qint64 candidates = 0;
    std::vector<std::shared_ptr<Recording>> backfilled;
    for (const auto &recording : recordings) {
        if (recording->audioFileURL())
            continue;
        ++candidates;
        std::optional<QUrl> audio;
        if (recording->source() == RecordingSource::mixed)
            audio = mixedAudioURL(*recording);
        else
            audio = QUrl::fromLocalFile(
                QDir(recordingsDirectory.toLocalFile()).filePath(uuidText(recording->id()) + QStringLiteral(".m4a")));
        if (!audio || !QFileInfo(audio->toLocalFile()).isFile())
            continue;
        if (auto bookmark = makeBookmark(*audio)) {
            recording->setAudioFileURL(std::move(bookmark));
            backfilled.push_back(recording);
        }
    }

    if (!backfilled.empty()) {
        try {
            modelContext.save();
        } catch (const std::exception &error) {
            log().error(u"QTX-843 backfill: save failed (%1); will retry next launch.",
                        pub(QString::fromUtf8(error.what())));
            // Back to what is stored, so no later save writes half a pass.
            for (const auto &recording : backfilled)
                recording->setAudioFileURL(std::nullopt);
            co_return;
        }
    }

    defaults.setValue(RecordingSettings::bookmarkBackfillCompleted, true);
    defaults.sync();
    log().info(u"QTX-843 backfill: Backfilled %1 of %2 Recording rows", pub(qint64(backfilled.size())),
               pub(candidates));
}

} // namespace Corvane
