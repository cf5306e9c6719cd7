/*
 * Reads the newest library transcripts and turns them into rows for the Home gallery. fetch() gets
 * the records, rows() wraps each in a Card, and one role table yields both the role names and the
 * values, so the two cannot drift apart. The table's entries call durationLabel() and sourceOf()
 * where a text or kind needs a decision. No records are cached here, so a caller fetches again to
 * follow a change.
 */
#include "Corvane/Screens/Home/HomeRecentCards.h"

#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

#include <QLocale>

#include <cmath>

namespace Corvane::HomeRecentCards {

namespace {

struct Card
{
    std::shared_ptr<Transcript> transcript;
    // Borrowed from rows(), where one RelativeWhen serves the whole batch, so every card counts
    // from the same moment; a Card must not outlive that call.
    const RelativeWhen *when;
};

const RoleTable<Card> &cardRoles()
{
    static const RoleTable<Card> table{
        {"transcriptId", [](const Card &card) { return uuidText(card.transcript->id()); }},
        {"title",
         [](const Card &card) {
             const auto recording = card.transcript->recording();
             if (recording && !recording->title().isEmpty())
                 return recording->title();
             //% "Untitled transcript"
             return qtTrId("transcript.untitled");
         }},
        {"when", [](const Card &card) { return card.when->text(card.transcript->createdAt()); }},
        {"duration",
         [](const Card &card) {
             const auto recording = card.transcript->recording();
             return durationLabel(recording ? recording->durationSeconds() : 0.0);
         }},
        {"source", [](const Card &card) { return int(sourceOf(*card.transcript)); }},
        {"snippet", [](const Card &card) { return QLocale().toUpper(card.transcript->language()); }},
    };
    return table;
}

} // namespace

QString durationLabel(double seconds)
{
    // Written as !(seconds > 0) because a comparison with NaN is false, so NaN ends here with zero
    // and negatives; infinity passes that test and is caught by isfinite().
    if (!(seconds > 0) || !std::isfinite(seconds))
        return {};
    // Whole seconds as every other length and clock of the app reads it, so
    // a card, a list row, the ready screen and the transcript agree.
    return durationText(seconds);
}

namespace {

// A captions session keeps no audio and stores its lines as live ones (no
// other kind of recording does); one matching line is enough to tell.
bool isCaptionsSession(const Recording &recording)
{
    if (recording.audioFileURL())
        return false;
    const auto transcript = recording.transcript();
    // Without a transcript or a context there is nothing to query, and the recording counts as a
    // plain microphone one.
    ModelContext *context = transcript ? transcript->modelContext() : nullptr;
    if (!context)
        return false;
    FetchDescriptor<Segment> live;
    live.predicate = Segment::Keys::transcript == transcript && Segment::Keys::isLive == true;
    live.fetchLimit = 1;
    return context->fetchCount(live) > 0;
}

} // namespace

Source sourceOf(const Recording &recording)
{
    const auto meeting = recording.meeting();
    // The meeting decides before the recording's own source: "Zoom" is lowered to "zoom" and
    // matches, while a Webex meeting or one without a platform ends as microphone, even if its
    // recording is marked imported.
    const QString platform = meeting ? meeting->platform().value_or(QString()).toLower() : QString();
    if (platform == QLatin1String("zoom"))
        return Source::zoom;
    if (platform == QLatin1String("teams"))
        return Source::teams;
    if (meeting)
        return Source::microphone;
    switch (recording.source()) {
    case RecordingSource::dictation:
        return Source::dictation;
    case RecordingSource::imported:
        return Source::file;
    case RecordingSource::microphone:
        return isCaptionsSession(recording) ? Source::captions : Source::microphone;
    case RecordingSource::systemAudio:
    case RecordingSource::mixed:
        break;
    }
    return Source::microphone;
}

Source sourceOf(const Transcript &transcript)
{
    const auto recording = transcript.recording();
    return recording ? sourceOf(*recording) : Source::microphone;
}

QList<QByteArray> roleNames()
{
    return cardRoles().names();
}

std::vector<std::shared_ptr<Transcript>> fetch(ModelContext &context, int limit)
{
    FetchDescriptor<Transcript> descriptor;
    // Newest first matters together with the limit: it makes the few rows kept the latest ones.
    descriptor.sortBy = {SortDescriptor<Transcript>::reverse(Transcript::Keys::createdAt)};
    descriptor.predicate = Transcript::listedInLibrary();
    // In SQL with the predicate: the store reads these few rows, not the library.
    descriptor.fetchLimit = limit;
    return context.fetch(descriptor);
}

std::vector<RowListModel::Row> rows(const std::vector<std::shared_ptr<Transcript>> &transcripts, const QDateTime &now)
{
    const RelativeWhen when(now);
    std::vector<Card> cards;
    cards.reserve(transcripts.size());
    for (const auto &transcript : transcripts)
        cards.push_back({transcript, &when});
    return cardRoles().rows(cards, [](const Card &card) { return uuidText(card.transcript->id()); });
}

} // namespace Corvane::HomeRecentCards
