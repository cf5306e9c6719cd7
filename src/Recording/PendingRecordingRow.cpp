/*
 * Stores, updates and removes the library row of a capture that is still running. store() asks the
 * recorder which file it is writing, builds a row from it and saves it; the object it returns then
 * serves keep() or drop(). Exceptions from saving are caught and logged here, so callers see an
 * empty result or false instead. The model context is held by plain pointer and must outlive the
 * object.
 */
#include "Recording/PendingRecordingRow.h"

#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/AudioRecorder.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/RecorderProgress.h"
#include "Recording/RecordingBookmark.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUuid>

namespace Corvane {

PendingRecordingRow::PendingRecordingRow(ModelContext &context, std::shared_ptr<Recording> row)
    : m_context(&context)
    , m_row(std::move(row))
{
}

// Asks the live progress first; a recorder that offers none, or has no figure now, falls back to
// its last recorded duration.
std::optional<double> PendingRecordingRow::capturedSeconds(const AudioRecorder &recorder)
{
    const RecorderProgress *progress = progressOf(recorder);
    if (const std::optional<double> seconds = progress ? progress->capturedSeconds() : std::nullopt)
        return seconds;
    // The recorder may have finished its file first, as the program ends.
    return recorder.lastRecordedDuration();
}

std::optional<PendingRecordingRow> PendingRecordingRow::store(ModelContext &context, const AudioRecorder &recorder,
                                                              RecordingSource source, const QString &title,
                                                              const Logger &log, std::shared_ptr<Meeting> meeting)
{
    const RecorderProgress *progress = progressOf(recorder);
    const std::optional<QUrl> file = progress ? progress->currentFileURL() : std::nullopt;
    if (!file || !file->isLocalFile())
        return std::nullopt;
    std::optional<QByteArray> bookmark = RecordingBookmark::makeBookmark(*file);
    std::optional<QString> sidecar;
    const QFileInfo info(file->toLocalFile());
    if (info.fileName().endsWith(QLatin1String(".meta.json"))) {
        // A two-track capture: the row names its sidecar, and its microphone
        // track as the file, as a finished two-track capture does.
        source = RecordingSource::mixed;
        // Only the bare name is stored, the form that MixedRecordingMetadata::readNamed() accepts.
        sidecar = info.fileName();
        // The bookmark made above points at the sidecar, which is not audio. If the sidecar cannot
        // be read or its microphone track resolves outside the folder, the row is still stored,
        // with the sidecar name but no bookmark.
        bookmark.reset();
        try {
            const auto metadata = MixedRecordingMetadata::read(info.absoluteFilePath());
            if (const auto microphone = metadata.trackPath(AudioSource::microphone, info.absolutePath()))
                bookmark = RecordingBookmark::makeBookmark(QUrl::fromLocalFile(*microphone));
        } catch (const std::exception &error) {
            log.error(u"The capture's sidecar is unreadable: %1", pub(QString::fromUtf8(error.what())));
        }
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Read before the meeting is moved into the row below. A meeting with no start time yet gets
    // the present moment.
    const QDateTime createdAt = meeting ? meeting->startedAt().value_or(now) : now;
    // The length starts at 0 until keep() sets it.
    const auto row = Recording::make(QUuid::createUuid(), createdAt, 0, bookmark, source, title, std::nullopt,
                                     std::nullopt, std::nullopt, sidecar, /*transcriptionPending*/ true, nullptr,
                                     std::move(meeting));
    context.insert(row);
    try {
        context.save();
    } catch (const std::exception &error) {
        // Without this the refused row would stay in the context and could go out with a later
        // save.
        context.deleteModel(row);
        log.error(u"The capture's pending row could not be stored: %1", pub(QString::fromUtf8(error.what())));
        return std::nullopt;
    }
    return PendingRecordingRow(context, row);
}

bool PendingRecordingRow::keep(std::optional<double> seconds, const Logger &log)
{
    // An unknown length leaves the stored one alone; the save still runs for other changes to the
    // row.
    if (seconds)
        m_row->setDurationSeconds(*seconds);
    try {
        m_context->save();
        return true;
    } catch (const std::exception &error) {
        log.error(u"The capture's length could not be saved: %1", pub(QString::fromUtf8(error.what())));
        return false;
    }
}

void PendingRecordingRow::drop(const Logger &log)
{
    m_context->deleteModel(m_row);
    try {
        m_context->save();
    } catch (const std::exception &error) {
        log.error(u"The capture's pending row could not be removed: %1", pub(QString::fromUtf8(error.what())));
    }
}

} // namespace Corvane
