/*
 * Gives stored recordings that have no audio bookmark one, in two stages joined by a coroutine
 * await. The first stage reads rows and looks for files through a separate reader context and
 * brings back only row identifiers and bookmark bytes. The second finds each row again in the
 * caller's context, sets the bookmark and saves once for the whole pass. The completion flag is
 * written last, so each early exit on an error leaves the pass to be run again.
 */
#include "Recording/RecordingBookmarkBackfill.h"

#include "Models/Recording.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ReadAway.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/MixedRecordingMetadataError.h"
#include "Recording/RecordingSettings.h"

#include <QDir>
#include <QFileInfo>

namespace Corvane {

namespace {

const Logger &recordingBookmarkBackfillLog()
{
    static const Logger logger = Logger::make(QStringLiteral("RecordingBookmarkBackfill"));
    return logger;
}

} // namespace

std::optional<QUrl> RecordingBookmarkBackfill::mixedAudioURL(const Recording &recording) const
{
    const QString folder = recordingsDirectory.toLocalFile();
    // The name stored in the row wins over the one built from the id, and both go through the same
    // bare-name test before they are joined to the folder.
    const QString sidecarName = recording.mixedSidecarFileName().value_or(uuidText(recording.id())
                                                                          + QStringLiteral(".meta.json"));
    // A stored name is only ever a bare name inside the recordings folder.
    if (!MixedRecordingMetadata::isBareFileName(sidecarName))
        return std::nullopt;
    const QString sidecarPath = QDir(folder).filePath(sidecarName);
    if (!QFileInfo::exists(sidecarPath))
        return std::nullopt;

    // A broken sidecar costs only its own recording: the error ends here as an empty result, and
    // run() goes on to the next row.
    MixedRecordingMetadata metadata;
    try {
        metadata = MixedRecordingMetadata::read(sidecarPath);
    } catch (const MixedRecordingMetadataError &error) {
        const bool unreadable = error.code() == MixedRecordingMetadataError::Code::unreadable;
        recordingBookmarkBackfillLog().debug(unreadable ? u"QTX-843 backfill: sidecar read failed for %1 — %2"
                                                        : u"QTX-843 backfill: sidecar decode failed for %1 — %2",
                                             pub(uuidText(recording.id())), pub(error.message()));
        return std::nullopt;
    }
    // The first microphone track in the sidecar's order is taken. Whether its file exists is not
    // checked here; run() does that for both kinds of recording.
    for (const auto &track : metadata.sources) {
        if (track.audioSource == AudioSource::microphone)
            return QUrl::fromLocalFile(QDir(folder).filePath(track.fileName));
    }
    return std::nullopt;
}

QCoro::Task<> RecordingBookmarkBackfill::run(ModelContext &modelContext) const
{
    // With the flag set, the pass ends before it touches the store or the disk.
    if (defaults.value(RecordingSettings::bookmarkBackfillCompleted))
        co_return;

    // The rows without a bookmark, their files looked for and their
    // bookmarks made away from the GUI thread: over a large library that is
    // thousands of rows and file look-ups. Only the bookmarks made come back.
    struct Found
    {
        qint64 candidates = 0;
        std::vector<std::pair<PersistentIdentifier, QByteArray>> bookmarks;
    };
    Found found;
    try {
        // The lambda holds its own copy of this struct for the folder and the bookmark function.
        // Rows fetched through the reader stay inside it; what leaves are identifiers, which the
        // caller's context can turn into its own objects.
        auto looking = readAway(modelContext, [pass = *this](ModelContext &reader) {
            FetchDescriptor<Recording> withoutBookmark;
            withoutBookmark.predicate = Recording::Keys::audioFileURL == std::nullopt;
            Found result;
            for (const auto &recording : reader.fetch(withoutBookmark)) {
                // Counted before the file checks, so the closing log line shows rows that were
                // passed over too: five rows of which two have no file are reported as 3 of 5.
                ++result.candidates;
                std::optional<QUrl> audio;
                if (recording->source() == RecordingSource::mixed)
                    audio = pass.mixedAudioURL(*recording);
                else
                    audio = QUrl::fromLocalFile(QDir(pass.recordingsDirectory.toLocalFile())
                                                    .filePath(uuidText(recording->id()) + QStringLiteral(".m4a")));
                // isFile() also turns down a folder that happens to have the expected name. Such a
                // row is skipped without an error and does not keep the pass from completing.
                if (!audio || !QFileInfo(audio->toLocalFile()).isFile())
                    continue;
                // An empty result from makeBookmark also leaves the row without a bookmark while
                // it still counts as a candidate.
                if (auto bookmark = pass.makeBookmark(*audio))
                    result.bookmarks.emplace_back(recording->persistentModelID(), std::move(*bookmark));
            }
            return result;
        });
        found = co_await std::move(looking);
    } catch (const std::exception &error) {
        recordingBookmarkBackfillLog().error(u"QTX-843 backfill: fetch failed (%1); will retry next launch.",
                                             pub(QString::fromUtf8(error.what())));
        co_return;
    }

    const qint64 candidates = found.candidates;
    std::vector<std::shared_ptr<Recording>> backfilled;
    try {
        for (auto &[identity, bookmark] : found.bookmarks) {
            auto recording = modelContext.model<Recording>(identity);
            // Given a bookmark meanwhile, or gone: left as it is.
            if (!recording || recording->audioFileURL())
                continue;
            recording->setAudioFileURL(std::move(bookmark));
            // Kept so that both failure paths below can undo the change. Only rows without a
            // bookmark get this far, so setting nullopt restores exactly what they had.
            backfilled.push_back(recording);
        }
    } catch (const std::exception &error) {
        recordingBookmarkBackfillLog().error(u"QTX-843 backfill: fetch failed (%1); will retry next launch.",
                                             pub(QString::fromUtf8(error.what())));
        // If the third look-up throws, the first two rows already carry new bookmarks in memory;
        // they are cleared so that a later save of this context does not store them.
        for (const auto &recording : backfilled)
            recording->setAudioFileURL(std::nullopt);
        co_return;
    }

    // With nothing to change the save is skipped, but the pass still counts as finished and sets
    // the flag below.
    if (!backfilled.empty()) {
        try {
            modelContext.save();
        } catch (const std::exception &error) {
            recordingBookmarkBackfillLog().error(u"QTX-843 backfill: save failed (%1); will retry next launch.",
                                                 pub(QString::fromUtf8(error.what())));
            // Back to what is stored, so no later save writes half a pass.
            for (const auto &recording : backfilled)
                recording->setAudioFileURL(std::nullopt);
            co_return;
        }
    }

    // This must stay after the save. Set earlier, the flag would survive a failed save and the
    // rows would never get their bookmarks.
    defaults.setValue(RecordingSettings::bookmarkBackfillCompleted, true);
    defaults.sync();
    recordingBookmarkBackfillLog().info(u"QTX-843 backfill: Backfilled %1 of %2 Recording rows",
                                        pub(qint64(backfilled.size())), pub(candidates));
}

} // namespace Corvane
