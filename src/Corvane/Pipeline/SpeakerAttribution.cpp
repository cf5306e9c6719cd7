/*
 * Gives transcript segments their speakers, either one speaker for all of them or one per voice
 * cluster found by the diarization engine. For clusters, it creates the speakers, lets a heuristic
 * mark one as the user, and then matches each segment to a cluster by time. New speakers go into
 * the caller's transaction, so they are saved or dropped with the rest of the run. An engine that
 * is absent or throws a standard exception leaves the segments as they were, and the run goes on.
 */
#include "Corvane/Pipeline/SpeakerAttribution.h"

#include "Corvane/Pipeline/PersistTransaction.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/Pipeline/SpeakerPalette.h"
#include "Diarization/DiarizationEngine.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/UserDefaults.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane {

namespace {

// The length is passed explicitly because a string_view need not end in a null character.
QString paletteText(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// True for an empty list as well, so callers have to deal with that case themselves.
bool allHaveSpeakers(const std::vector<std::shared_ptr<Segment>> &segments)
{
    return std::ranges::all_of(segments, [](const auto &segment) { return segment->speaker() != nullptr; });
}

} // namespace

SpeakerAttribution::SpeakerAttribution(std::shared_ptr<DiarizationEngine> engine, UserDefaults &defaults,
                                       std::shared_ptr<AnalyticsClient> analytics, Logger log)
    : m_engine(std::move(engine))
    , m_defaults(defaults)
    , m_analytics(std::move(analytics))
    , m_log(std::move(log))
{
}

// qtTrId returns the id itself when no translation is loaded, so getting the id back means the
// English word is used.
QString SpeakerAttribution::youSpeakerName()
{
    //% "You"
    const QString translated = qtTrId("speaker.you");
    return translated == QLatin1String("speaker.you") ? QStringLiteral("You") : translated;
}

// Gives every segment the same new speaker without running the engine. Segments that all have a
// speaker are left alone, but if even one lacks it, all are reassigned, so a transcript never ends
// up half old and half new.
void SpeakerAttribution::attributeSingleSpeaker(const std::vector<std::shared_ptr<Segment>> &segments,
                                                PersistTransaction &transaction) const
{
    if (segments.empty()) {
        m_log.debug(u"Single-speaker attribution skipped: no segments.");
        return;
    }
    if (allHaveSpeakers(segments)) {
        m_log.info(u"Single-speaker attribution skipped: all segments already have a Speaker (re-run idempotency).");
        return;
    }
    auto speaker = Speaker::make(QUuid::createUuid(), QStringLiteral("Speaker 1"),
                                 paletteText(SpeakerPalette::colors[0]), paletteText(SpeakerPalette::avatarSymbols[0]));
    transaction.insert(speaker);
    for (const auto &segment : segments)
        segment->setSpeaker(speaker);
    m_log.info(u"Single-speaker attribution: 1 Speaker across %1 segments (diarization engine skipped).",
               pub(qint64(segments.size())));
}

// Separates the voices in the audio and assigns each segment a speaker. The transaction is held by
// reference across a suspension, so the caller must keep it alive until the task has finished.
QCoro::Task<void> SpeakerAttribution::diarize(QUrl audioURL, std::vector<std::shared_ptr<Segment>> segments,
                                              std::vector<AudioSourceSeed> seeds, DiarizationEntry entry,
                                              PersistTransaction &transaction) const
{
    if (!m_engine) {
        m_log.debug(u"Diarization skipped: no engine wired.");
        co_return;
    }
    // The emptiness test is needed because allHaveSpeakers is true for an empty list, which would
    // otherwise be logged as already assigned.
    if (!segments.empty() && allHaveSpeakers(segments)) {
        m_log.info(u"Diarization skipped: all segments already have a Speaker (re-run idempotency).");
        co_return;
    }

    DiarizationResult result;
    QString failure;
    try {
        // A caller that knows one person speaks attributes a single speaker
        // instead, so every run here expects several.
        auto task = m_engine->diarize(audioURL, std::move(seeds), DiarizationHint::multi);
        result = co_await std::move(task);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // Returns normally, so the caller still saves the transcript. No speaker has been inserted
    // yet, so there is nothing to undo.
    if (!failure.isNull()) {
        m_log.error(u"Diarization failed: %1. Segments will be left unassigned.", pub(failure));
        co_return;
    }

    // One speaker per cluster, numbered in ascending cluster id.
    std::vector<DiarizationResult::Cluster> byID = result.clusters;
    std::ranges::stable_sort(byID, {}, &DiarizationResult::Cluster::id);
    std::map<int, std::shared_ptr<Speaker>> speakersByCluster;
    int position = 1;
    int unknownCount = 0;
    // Clusters with ids 7, 2 and 4 become Speaker 3, Speaker 1 and Speaker 2, whatever order the
    // engine listed them in.
    for (const auto &cluster : byID) {
        QString color, symbol;
        if (cluster.seedBias == AudioSource::microphone) {
            color = paletteText(SpeakerPalette::colors[0]);
            symbol = paletteText(SpeakerPalette::avatarSymbols[0]);
        } else if (cluster.seedBias == AudioSource::systemAudio) {
            color = paletteText(SpeakerPalette::colors[1]);
            symbol = paletteText(SpeakerPalette::avatarSymbols[1]);
        } else {
            // The first two palette entries are reserved for the microphone and system sides.
            // Other clusters cycle through colours 2 to 7 and symbols 2 to 5: the fifth one, with
            // a count of 4, gets colour 6 and symbol 2. A pair repeats only after 12 clusters.
            color = paletteText(SpeakerPalette::colors[2 + unknownCount % 6]);
            symbol = paletteText(SpeakerPalette::avatarSymbols[2 + unknownCount % 4]);
            ++unknownCount;
        }
        std::optional<QByteArray> fingerprint;
        if (!cluster.fingerprint.isEmpty())
            fingerprint = cluster.fingerprint;
        auto speaker = Speaker::make(QUuid::createUuid(), QStringLiteral("Speaker %1").arg(position++), color, symbol,
                                     fingerprint);
        transaction.insert(speaker);
        speakersByCluster[cluster.id] = speaker;
    }

    // Renames a speaker already numbered, and the others keep their numbers: if the first of two
    // is the user, the names are You and Speaker 2.
    const auto heuristic = autoDetectYou(speakersByCluster, result.clusters, result.assignments, entry);

    for (const auto &segment : segments) {
        const auto cluster = clusterFor(segment->startSeconds(), segment->endSeconds(), result);
        if (!cluster)
            continue;
        // A span can name a cluster that is not in the cluster list. Such a segment keeps whatever
        // speaker it had.
        if (const auto found = speakersByCluster.find(*cluster); found != speakersByCluster.end())
            segment->setSpeaker(found->second);
    }
    m_log.info(u"Diarization assigned %1 speakers across %2 segments.", pub(qint64(speakersByCluster.size())),
               pub(qint64(segments.size())));

    if (heuristic) {
        m_log.info(u"You auto-detect: entry=%1 heuristic=%2 clusters=%3", pub(rawValue(entry)),
                   pub(rawValue(*heuristic)), pub(qint64(result.clusters.size())));
        // The event carries the entry, the heuristic and the cluster count, with no names or
        // transcript text.
        if (m_analytics)
            m_analytics->capture(QStringLiteral("you_speaker_auto_detected"),
                                 {{QStringLiteral("entry"), rawValue(entry)},
                                  {QStringLiteral("heuristic"), rawValue(*heuristic)},
                                  {QStringLiteral("cluster_count"), qint64(result.clusters.size())}});
    }
}

// Picks the cluster for a time range in three stages: largest overlap, then nearest span, then the
// first listed cluster. Nothing is returned only when there are neither spans nor clusters.
std::optional<int> SpeakerAttribution::clusterFor(double startSeconds, double endSeconds,
                                                  const DiarizationResult &result)
{
    std::optional<int> best;
    double bestOverlap = 0;
    for (const auto &span : result.assignments) {
        const double overlap = std::min(span.endSeconds, endSeconds) - std::max(span.startSeconds, startSeconds);
        // Spans are compared one by one, not summed per cluster. For a segment from 10 to 14, a
        // span from 9 to 11 overlaps by 1 and one from 11 to 13.5 by 2.5, so the second wins.
        // Equal overlaps go to the lower id, which makes the result independent of span order.
        if (overlap > bestOverlap || (overlap > 0 && overlap == bestOverlap && best && span.clusterID < *best)) {
            best = span.clusterID;
            bestOverlap = overlap;
        }
    }
    if (best)
        return best;

    // No span overlaps: the voice heard nearest to the segment. A segment
    // that falls into a pause belongs to whoever spoke around it, not to an
    // arbitrary first voice.
    double bestGap = std::numeric_limits<double>::infinity();
    for (const auto &span : result.assignments) {
        const double gap = std::max(span.startSeconds - endSeconds, startSeconds - span.endSeconds);
        // For a segment from 10 to 12, a span ending at 9.5 is 0.5 away and one starting at 13 is
        // 1 away. A zero-length segment inside a span has no overlap and a negative gap, which
        // becomes 0 here.
        const double distance = std::max(gap, 0.0);
        if (distance < bestGap || (distance == bestGap && best && span.clusterID < *best)) {
            best = span.clusterID;
            bestGap = distance;
        }
    }
    if (best)
        return best;
    if (!result.clusters.empty())
        return result.clusters.front().id;
    return std::nullopt;
}

// Chooses at most one cluster as the user's voice by a rule that depends on the entry, then
// changes that speaker's role and name in place. Returns the rule used, or nothing if no speaker
// was changed.
std::optional<YouDetectionHeuristic> SpeakerAttribution::autoDetectYou(
    const std::map<int, std::shared_ptr<Speaker>> &speakersByCluster,
    const std::vector<DiarizationResult::Cluster> &clusters,
    const std::vector<DiarizationResult::Assignment> &assignments, DiarizationEntry entry) const
{
    if (!m_defaults.value(PipelineSettings::autoDetectYou))
        return std::nullopt;

    std::optional<int> chosen;
    YouDetectionHeuristic heuristic = YouDetectionHeuristic::singleCluster;
    switch (entry) {
    case DiarizationEntry::voiceMemo:
        if (clusters.empty())
            return std::nullopt;
        if (clusters.size() == 1) {
            chosen = clusters.front().id;
            heuristic = YouDetectionHeuristic::singleCluster;
            break;
        }
        {
            // The first voice heard.
            std::optional<double> earliest;
            for (const auto &cluster : clusters) {
                std::optional<double> first;
                for (const auto &span : assignments) {
                    if (span.clusterID == cluster.id && (!first || span.startSeconds < *first))
                        first = span.startSeconds;
                }
                // A cluster without spans has no first time and cannot win. Reading chosen is
                // valid here because it is set together with earliest; on a tie the lower id wins.
                if (first && (!earliest || *first < *earliest || (*first == *earliest && cluster.id < *chosen))) {
                    earliest = first;
                    chosen = cluster.id;
                }
            }
            heuristic = YouDetectionHeuristic::firstSpeaker;
        }
        break;
    case DiarizationEntry::meeting: {
        // The microphone voice that spoke longest.
        std::optional<double> longest;
        for (const auto &cluster : clusters) {
            if (cluster.seedBias != AudioSource::microphone)
                continue;
            double total = 0;
            for (const auto &span : assignments) {
                if (span.clusterID == cluster.id)
                    total += span.endSeconds - span.startSeconds;
            }
            // Spans of 4 and 3 seconds give a cluster 7, which beats a single span of 6. With no
            // microphone cluster at all, chosen stays empty and nobody is named.
            if (!longest || total > *longest || (total == *longest && cluster.id < *chosen)) {
                longest = total;
                chosen = cluster.id;
            }
        }
        heuristic = YouDetectionHeuristic::micSeed;
        break;
    }
    case DiarizationEntry::dictation:
    case DiarizationEntry::watchFolder:
    case DiarizationEntry::appAudio:
    case DiarizationEntry::importedFile: // someone else's recording: no voice in it is the user's
        return std::nullopt;
    }
    if (!chosen)
        return std::nullopt;
    const auto found = speakersByCluster.find(*chosen);
    if (found == speakersByCluster.end())
        return std::nullopt;
    // The role is a fixed string while the name is translated, so code that looks for the user's
    // speaker should go by the role.
    found->second->setRole(QStringLiteral("user"));
    found->second->setName(youSpeakerName());
    return heuristic;
}

} // namespace Corvane
