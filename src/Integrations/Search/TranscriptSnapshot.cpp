/*
 * Flattens a transcript into the plain values the index holds. One fetched segment list is walked
 * twice: a filtered, sorted copy gives the body, and the list in its own order gives the speaker
 * names. Null segments are skipped in both walks, and the list itself is never reordered.
 */
#include "Integrations/Search/TranscriptSnapshot.h"

#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"

#include <QLocale>

#include <algorithm>
#include <set>

namespace Corvane {

TranscriptSnapshot TranscriptSnapshot::of(const Transcript &transcript)
{
    TranscriptSnapshot snapshot;
    snapshot.id = transcript.id();
    snapshot.createdAt = transcript.createdAt();
    const auto recording = transcript.recording();
    const QString recordingTitle = recording ? recording->title() : QString();
    snapshot.title = !recordingTitle.isEmpty()
        ? recordingTitle
        : QLocale().toString(transcript.createdAt().toLocalTime(), QLocale::ShortFormat);

    const auto segments = transcript.segments();
    std::vector<std::shared_ptr<Segment>> spoken;
    for (const auto &segment : segments) {
        if (segment && !segment->isIgnored())
            spoken.push_back(segment);
    }
    // Stable, so segments with equal start times keep their transcript order and the body does not
    // shuffle between snapshots.
    std::stable_sort(spoken.begin(), spoken.end(),
                     [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    QStringList texts;
    for (const auto &segment : spoken)
        texts.append(segment->text());
    snapshot.body = texts.join(QLatin1Char(' '));

    // insert() reports true only for an id not seen before: speakers A, B, A give two names.
    std::set<QUuid> seen;
    for (const auto &segment : segments) {
        const auto speaker = segment ? segment->speaker() : nullptr;
        if (speaker && seen.insert(speaker->id()).second)
            snapshot.speakerNames.append(speaker->name());
    }
    return snapshot;
}

} // namespace Corvane
