#pragma once

// The one place where the pages that show a stored transcript (the
// transcript page and the meeting page) change its records: a segment's
// speaker, favourite and ignored flags (one segment or a paragraph's at
// once), a new person, a speaker's name and colour, the meeting's
// favourite, and any other field a page edits in place (the start offset,
// the notes) through save().
//
// - Each edit is saved at once, in one save, and only when it changes
//   something: the same speaker, the same flag or the same trimmed name is
//   no save at all.
// - A failed save discards every unsaved change of the context (the records
//   show their stored values again, a person made by the edit leaves it),
//   so nothing the user was told failed is completed by a later save.
// - Every page over the same store hears of a saved edit through the
//   store's save notice (ModelContainer::didSave), the editing page
//   included; the service keeps no state of its own.
// Main thread only (the context's).

#include "Corvane/TranscriptEditing/TranscriptEdit.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace Corvane {

class Meeting;
class ModelContext;
class Segment;
class Speaker;
class Transcript;

class TranscriptEditService
{
public:
    using Segments = std::vector<std::shared_ptr<Segment>>;

    explicit TranscriptEditService(ModelContext &context);

    // The transcript's segments with these ids, in the transcript's order;
    // ids that name none are skipped.
    static Segments segments(const Transcript &transcript, const QStringList &ids);
    // The stored speaker with this id; null for none or a malformed id.
    std::shared_ptr<Speaker> speaker(const QString &id) const;

    // Gives every segment the speaker (null: no speaker) in one save.
    TranscriptEdit assignSpeaker(const Segments &segments, const std::shared_ptr<Speaker> &speaker);
    // A new person named `name` (trimmed; blank is refused) for the
    // segments, made and assigned in one save; with no segments it is
    // refused too.
    TranscriptEdit assignNewSpeaker(const Segments &segments, const QString &name);
    // A new person named `name` (trimmed; blank is refused) who speaks no
    // segment yet.
    TranscriptEdit addSpeaker(const QString &name);
    // A trimmed, non-empty name; the same name is no change.
    TranscriptEdit renameSpeaker(const std::shared_ptr<Speaker> &speaker, const QString &name);
    // A trimmed, non-empty colour text, stored as it is written.
    TranscriptEdit recolorSpeaker(const std::shared_ptr<Speaker> &speaker, const QString &hex);
    TranscriptEdit setFavorite(const Segments &segments, bool favorite);
    TranscriptEdit setIgnored(const Segments &segments, bool ignored);
    TranscriptEdit setMeetingFavorite(const std::shared_ptr<Meeting> &meeting, bool favorite);
    // Applies `change` to the records and saves it, kept or put back like
    // the edits above; `what` names it in the log.
    TranscriptEdit save(const QString &what, const std::function<void()> &change);

private:
    TranscriptEdit setFlag(const QString &what, const Segments &segments, bool value, bool (Segment::*get)() const,
                           void (Segment::*set)(bool));

    ModelContext &m_context;
};

} // namespace Corvane
