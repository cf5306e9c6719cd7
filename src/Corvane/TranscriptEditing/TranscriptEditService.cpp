/*
 * Each edit here checks its input, narrows it to the records that would really change where there
 * is something to compare, and passes a closure to save(), the one path that commits or rolls
 * back. The checks come before any record is touched, so a refused or unchanged result needs no
 * rollback. save() runs the closure before it returns, which is why closures can capture locals
 * and parameters by reference. segments() and speaker() turn id strings into the records that the
 * edits take.
 */
#include "Corvane/TranscriptEditing/TranscriptEditService.h"

#include "Models/Meeting.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

#include <QSet>
#include <QUuid>

#include <exception>

namespace Corvane {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("TranscriptEdits"));
    return logger;
}

// No speaker maps to the null id, so two segments without a speaker compare equal and
// assignSpeaker() can clear a speaker without a special case.
QUuid speakerId(const std::shared_ptr<Speaker> &speaker)
{
    return speaker ? speaker->id() : QUuid();
}

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The failure text and speaker stay at their defaults, so a caller gets a reason only from a save
// that failed.
TranscriptEdit refused()
{
    return {TranscriptEdit::Outcome::refused};
}

TranscriptEdit unchanged()
{
    return {TranscriptEdit::Outcome::unchanged};
}

} // namespace

TranscriptEditService::TranscriptEditService(ModelContext &context)
    : m_context(context)
{
}

// Walks the transcript rather than the ids, which gives transcript order and drops duplicates: ids
// c, a, a over segments a, b, c give a, c.
TranscriptEditService::Segments TranscriptEditService::segments(const Transcript &transcript, const QStringList &ids)
{
    QSet<QUuid> wanted;
    for (const QString &id : ids) {
        // Text that is not a UUID parses to the null id; leaving it out keeps one bad id from
        // spoiling the rest of the selection.
        const QUuid uuid(id);
        if (!uuid.isNull())
            wanted.insert(uuid);
    }
    Segments found;
    if (wanted.isEmpty())
        return found;
    for (const auto &segment : transcript.segments()) {
        if (wanted.contains(segment->id()))
            found.push_back(segment);
    }
    return found;
}

std::shared_ptr<Speaker> TranscriptEditService::speaker(const QString &id) const
{
    const QUuid uuid(id);
    // A malformed id is answered here without querying the store.
    if (uuid.isNull())
        return nullptr;
    try {
        const auto found = m_context.fetch<Speaker>({Speaker::Keys::id == uuid, {}, {}, {}});
        return found.empty() ? nullptr : found.front();
    } catch (const std::exception &error) {
        // A failed fetch gives the same null as an id that is not stored; only the log tells the
        // two apart.
        log().error(u"speaker fetch failed: %1", pub(errorDescription(error)));
        return nullptr;
    }
}

// Runs `change` at once on the calling thread, then commits. The rollback covers the whole context
// and not just the records `change` touched, so other unsaved edits in the context go with it.
TranscriptEdit TranscriptEditService::save(const QString &what, const std::function<void()> &change)
{
    change();
    try {
        // A failed save puts every record back as stored, so the page shows
        // what the file holds and no later save completes this change.
        m_context.saveOrRollBack();
    } catch (const std::exception &error) {
        // The same text goes to the log and into the result, so what a page shows can be matched
        // to a log line.
        const QString reason = errorDescription(error);
        log().error(u"Save failed for %1: %2", pub(what), pub(reason));
        return {TranscriptEdit::Outcome::failed, reason};
    }
    log().info(u"Saved: %1", pub(what));
    return {TranscriptEdit::Outcome::saved};
}

TranscriptEdit TranscriptEditService::assignSpeaker(const Segments &segments, const std::shared_ptr<Speaker> &speaker)
{
    if (segments.empty())
        return refused();
    Segments moved;
    for (const auto &segment : segments) {
        // Compares ids rather than pointers, so another object for the same person counts as no
        // change. With speakers A, A, B and a move to B, two segments are moved and the log says
        // 2.
        if (speakerId(segment->speaker()) != speakerId(speaker))
            moved.push_back(segment);
    }
    if (moved.empty())
        return unchanged();
    return save(QStringLiteral("reassign %1 segments to %2").arg(moved.size()).arg(uuidText(speakerId(speaker))),
                [&] {
                    for (const auto &segment : moved)
                        segment->setSpeaker(speaker);
                });
}

TranscriptEdit TranscriptEditService::assignNewSpeaker(const Segments &segments, const QString &name)
{
    const QString trimmed = name.trimmed();
    // Checked before the speaker is made, so a refusal leaves no person without segments behind.
    if (trimmed.isEmpty() || segments.empty())
        return refused();
    // The id is chosen here rather than by the store, so the log text can name the person before
    // the save runs.
    auto speaker = Speaker::make(QUuid::createUuid(), trimmed);
    auto edit = save(QStringLiteral("create speaker %1 for %2 segments").arg(uuidText(speaker->id())).arg(segments.size()),
                     [&] {
                         // The insert and the assignments share one closure and so one save: the
                         // store never gets the person without the segments, or the other way
                         // round.
                         m_context.insert(speaker);
                         for (const auto &segment : segments)
                             segment->setSpeaker(speaker);
                     });
    // The speaker is handed out only once stored. After a failure the rollback has taken it out of
    // the context, so the result's speaker stays null. The closure has already run, so moving the
    // pointer is fine.
    if (edit.isSaved())
        edit.speaker = std::move(speaker);
    return edit;
}

TranscriptEdit TranscriptEditService::addSpeaker(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return refused();
    auto speaker = Speaker::make(QUuid::createUuid(), trimmed);
    auto edit = save(QStringLiteral("create speaker %1").arg(uuidText(speaker->id())),
                     [&] { m_context.insert(speaker); });
    // As in assignNewSpeaker(), a failed save leaves the result without a speaker.
    if (edit.isSaved())
        edit.speaker = std::move(speaker);
    return edit;
}

TranscriptEdit TranscriptEditService::renameSpeaker(const std::shared_ptr<Speaker> &speaker, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!speaker || trimmed.isEmpty())
        return refused();
    // The comparison is exact after trimming: " Ann " for Ann is unchanged, while "ann" is a
    // rename. Names are not checked against those of other speakers.
    if (trimmed == speaker->name())
        return unchanged();
    return save(QStringLiteral("rename speaker %1").arg(uuidText(speaker->id())), [&] { speaker->setName(trimmed); });
}

TranscriptEdit TranscriptEditService::recolorSpeaker(const std::shared_ptr<Speaker> &speaker, const QString &hex)
{
    const QString trimmed = hex.trimmed();
    if (!speaker || trimmed.isEmpty())
        return refused();
    // Compared as text, so the same colour in different letter case is saved as a change. Only
    // blank text is refused; the format is not checked.
    if (trimmed == speaker->color())
        return unchanged();
    return save(QStringLiteral("recolour speaker %1").arg(uuidText(speaker->id())), [&] { speaker->setColor(trimmed); });
}

// The shared body of setFavorite() and setIgnored(). `get` and `set` must belong to the same flag,
// since the getter decides which segments the setter is called on.
TranscriptEdit TranscriptEditService::setFlag(const QString &what, const Segments &segments, bool value,
                                              bool (Segment::*get)() const, void (Segment::*set)(bool))
{
    if (segments.empty())
        return refused();
    Segments changed;
    for (const auto &segment : segments) {
        // Keeps only segments whose flag differs: for true, false, false set to true, two are
        // written in one save and the first is left alone.
        if (((*segment).*get)() != value)
            changed.push_back(segment);
    }
    if (changed.empty())
        return unchanged();
    return save(QStringLiteral("%1 of %2 segments → %3").arg(what).arg(changed.size()).arg(flagText(value)), [&] {
        for (const auto &segment : changed)
            ((*segment).*set)(value);
    });
}

TranscriptEdit TranscriptEditService::setFavorite(const Segments &segments, bool favorite)
{
    return setFlag(QStringLiteral("favorite"), segments, favorite, &Segment::isFavorite, &Segment::setIsFavorite);
}

TranscriptEdit TranscriptEditService::setIgnored(const Segments &segments, bool ignored)
{
    return setFlag(QStringLiteral("ignored"), segments, ignored, &Segment::isIgnored, &Segment::setIsIgnored);
}

TranscriptEdit TranscriptEditService::setMeetingFavorite(const std::shared_ptr<Meeting> &meeting, bool favorite)
{
    if (!meeting)
        return refused();
    // Asking for the state the meeting already has ends here, without a save.
    if (meeting->isFavorite() == favorite)
        return unchanged();
    return save(QStringLiteral("meeting favorite %1 → %2").arg(uuidText(meeting->id()), flagText(favorite)),
                [&] { meeting->setIsFavorite(favorite); });
}

} // namespace Corvane
