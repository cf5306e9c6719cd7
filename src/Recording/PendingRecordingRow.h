#pragma once

// The row that keeps a capture in the library while it records, so that a
// quit or a crash never leaves audio no row names. It is stored as soon as the
// recorder runs (pending, naming the file the recorder writes: one file, or
// the sidecar of a two-track capture with its microphone track), its length
// is saved when the capture stops or the program ends, and start-up recovery
// mends the length of a row cut off by a crash. The owner either completes
// the same row (the pipeline, a meeting's stop) or drops it once the
// pipeline has stored its own. Every kind of capture keeps its row this way:
// memos aside (their marks need more), dictations, app audio and meetings.
//
//   auto pending = PendingRecordingRow::store(context, *recorder, RecordingSource::systemAudio, title, log);
//   ...
//   if (pending) pending->keep(progress->capturedSeconds());

#include "Models/RecordingSource.h"

#include <QString>

#include <memory>
#include <optional>

namespace Corvane {

class AudioRecorder;
class Logger;
class Meeting;
class ModelContext;
class Recording;

class PendingRecordingRow
{
public:
    // Stores the pending row of the capture `recorder` is making; none when
    // the recorder does not tell its file (it cannot be recovered then) or
    // the store refuses the row (logged; the row is taken back out of the
    // context). `source` is that of a one-file capture; a sidecar makes the
    // row mixed. A meeting's row belongs to it and dates from its start.
    static std::optional<PendingRecordingRow> store(ModelContext &context, const AudioRecorder &recorder,
                                                    RecordingSource source, const QString &title,
                                                    const Logger &log, std::shared_ptr<Meeting> meeting = nullptr);

    const std::shared_ptr<Recording> &row() const { return m_row; }
    // The seconds the recorder has written so far (of its last file once it
    // has stopped), or none.
    static std::optional<double> capturedSeconds(const AudioRecorder &recorder);

    // Saves the row (its title too, if the owner changed it) with the length
    // reached, when known. False when the store refuses (logged).
    bool keep(std::optional<double> seconds, const Logger &log);
    // Removes the row (the audio stays where it is).
    void drop(const Logger &log);

private:
    PendingRecordingRow(ModelContext &context, std::shared_ptr<Recording> row);

    ModelContext *m_context;
    std::shared_ptr<Recording> m_row;
};

} // namespace Corvane
