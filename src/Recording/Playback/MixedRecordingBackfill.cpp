/*
 * Fetches the recordings stored as system audio, changes the source of those that prove to be
 * two-track captures, and saves them in one go. A flag in the user defaults guards the whole run
 * and is set only after the fetch and any needed save have succeeded. A recording whose sidecar
 * cannot be found or read keeps its source and does not hold up the others.
 */
#include "Recording/Playback/MixedRecordingBackfill.h"

#include "Models/Recording.h"
#include "Platform/Bookmark.h"
#include "Platform/DecodingError.h"
#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreError.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/MixedRecordingMetadataError.h"
#include "Recording/RecordingSettings.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

namespace Corvane {

MixedRecordingBackfill::MixedRecordingBackfill(UserDefaults &defaults)
    : defaults(defaults)
    , logger(Logger::make(QStringLiteral("MixedRecordingBackfill")))
{
}

QCoro::Task<> MixedRecordingBackfill::run(ModelContext &modelContext) const
{
    if (defaults.value(RecordingSettings::mixedBackfillCompleted))
        co_return;

    std::vector<std::shared_ptr<Recording>> recordings;
    try {
        // Only the candidates: the store chooses them, not a read of every
        // recording on the GUI thread.
        FetchDescriptor<Recording> systemAudio;
        systemAudio.predicate = Recording::Keys::source == RecordingSource::systemAudio;
        recordings = modelContext.fetch(systemAudio);
    } catch (const std::exception &error) {
        logger.error(u"QTX-579 backfill: fetch failed (%1); will retry next launch.",
                     pub(QString::fromUtf8(error.what())));
        co_return;
    }

    qint64 candidates = 0;
    qint64 updated = 0;
    for (const auto &recording : recordings) {
        // Checks the loaded object as well, so that only recordings still marked as system audio
        // are counted or changed.
        if (recording->source() != RecordingSource::systemAudio)
            continue;
        ++candidates;
        // A meeting recording is always a two-track capture: no file access needed.
        if (recording->meeting() || hasCompleteSidecar(*recording)) {
            recording->setSource(RecordingSource::mixed);
            ++updated;
        }
    }

    // With nothing changed there is nothing to save, but the run still counts as finished and sets
    // the flag below.
    if (updated > 0) {
        try {
            modelContext.save();
        } catch (const std::exception &error) {
            logger.error(u"QTX-579 backfill: save failed (%1); will retry next launch.",
                         pub(QString::fromUtf8(error.what())));
            co_return;
        }
    }

    // Must come after the save: set earlier, the flag would make the next launch skip recordings
    // whose change was never stored.
    defaults.setValue(RecordingSettings::mixedBackfillCompleted, true);
    defaults.sync();
    logger.info(u"QTX-579 backfill: %1 candidates, %2 updated", pub(candidates), pub(updated));
}

bool MixedRecordingBackfill::hasCompleteSidecar(const Recording &recording) const
{
    const std::optional<QByteArray> bookmark = recording.audioFileURL();
    if (!bookmark)
        return false;
    QString audioPath;
    try {
        audioPath = Bookmark::resolve(*bookmark).path;
    } catch (const BookmarkError &error) {
        logger.debug(u"QTX-579 backfill: bookmark resolve failed for %1 — %2", pub(uuidText(recording.id())),
                     pub(error.message()));
        return false;
    }

    const QFileInfo audioFile(audioPath);
    // Only the last suffix is dropped, so "talk.v2.m4a" leads to "talk.v2.meta.json" in the same
    // folder.
    const QString sidecarPath = audioFile.dir().filePath(audioFile.completeBaseName() + QStringLiteral(".meta.json"));
    if (!QFileInfo::exists(sidecarPath))
        return false;
    try {
        return MixedRecordingMetadata::read(sidecarPath).hasBothSides();
    } catch (const MixedRecordingMetadataError &error) {
        // Only an unreadable sidecar is logged here. One that fails for another reason gives the
        // same false answer without a log line.
        if (error.code() == MixedRecordingMetadataError::Code::unreadable)
            logger.debug(u"QTX-579 backfill: sidecar read failed for %1 — %2", pub(uuidText(recording.id())),
                         pub(error.message()));
        return false;
    }
}

} // namespace Corvane
