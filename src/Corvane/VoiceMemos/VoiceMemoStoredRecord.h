#pragma once

// The store's side of one voice memo while it is made: a Recording row
// waiting for transcription, written the moment audio starts, with each take,
// marker and note saved as it is made. A crash, a quit or a screen left
// behind therefore never loses more than the audio the recorder had not yet
// written; start-up recovery corrects the length from the file. Only
// remove() (the user's confirmed Discard) takes the row and its marks away.
//
// Every write is saved at once. A save that fails is logged, rolled back and
// reported as false; the caller keeps its own copy of the marks, so nothing
// is lost, and the next successful save stores what the row lacks.
// Main thread only.

#include "Corvane/VoiceMemos/VoiceMemoMarks.h"
#include "Platform/Logging/Logger.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class ModelContext;
class Recording;

class VoiceMemoStoredRecord
{
public:
    // Inserts the row (pending, its title, the audio file when known) and
    // saves it; isStored() says whether that worked.
    VoiceMemoStoredRecord(ModelContext &context, const QUuid &recordingID, const QString &title,
                          const std::optional<QUrl> &audioURL);

    bool isStored() const { return m_stored; }
    const std::shared_ptr<Recording> &recording() const { return m_recording; }

    bool addTake(const PendingTake &take);
    bool addMarker(const PendingMarker &marker);
    bool removeMarker(const QUuid &markerID);
    bool addNote(const PendingNote &note);
    // The title (blank: the default title of its creation time), the length
    // and the file, saved in one go.
    bool update(const QString &title, double durationSeconds, const std::optional<QUrl> &audioURL);
    // Saves whatever of `takes`, `markers` and `notes` the row does not hold
    // yet (after a failed save), so each is stored once.
    bool storeMissing(const std::vector<PendingTake> &takes, const std::vector<PendingMarker> &markers,
                      const std::vector<PendingNote> &notes);
    // Deletes the row with its marks.
    bool remove();

private:
    bool save(const char *what);
    bool holds(const QUuid &id) const;

    ModelContext &m_context;
    Logger m_log;
    std::shared_ptr<Recording> m_recording;
    std::vector<QUuid> m_savedMarks;
    bool m_stored = false;
};

} // namespace Corvane
