#pragma once

// Puts a run's new segments on speakers before the run saves them. Either all
// on one new "Speaker 1", or on one new speaker per voice the diarization
// engine finds, each segment on the voice whose speech overlaps it most (or,
// when none overlaps it, the voice speaking nearest to it), and possibly one
// of them marked as the user ("You"). New speakers are inserted into the
// run's persist transaction, so a failed save takes them back out. Never
// throws and never saves: whatever happens here, the caller saves the
// transcript. Main thread only.

#include "Corvane/Pipeline/DiarizationEntry.h"
#include "Diarization/AudioSourceSeed.h"
#include "Diarization/DiarizationResult.h"
#include "Platform/Logging/Logger.h"

#include <QCoroTask>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class AnalyticsClient;
class DiarizationEngine;
class PersistTransaction;
class Segment;
class Speaker;
class UserDefaults;

class SpeakerAttribution
{
public:
    // `engine` null: diarization is not wired and runs only log that.
    SpeakerAttribution(std::shared_ptr<DiarizationEngine> engine, UserDefaults &defaults,
                       std::shared_ptr<AnalyticsClient> analytics, Logger log);

    void attributeSingleSpeaker(const std::vector<std::shared_ptr<Segment>> &segments,
                                PersistTransaction &transaction) const;

    QCoro::Task<void> diarize(QUrl audioURL, std::vector<std::shared_ptr<Segment>> segments,
                              std::vector<AudioSourceSeed> seeds, DiarizationEntry entry,
                              PersistTransaction &transaction) const;

    // Marks the speaker the entry's rule picks as the user; the rule used, or
    // nullopt when nobody was marked.
    std::optional<YouDetectionHeuristic> autoDetectYou(const std::map<int, std::shared_ptr<Speaker>> &speakersByCluster,
                                                       const std::vector<DiarizationResult::Cluster> &clusters,
                                                       const std::vector<DiarizationResult::Assignment> &assignments,
                                                       DiarizationEntry entry) const;

    // The cluster a segment goes to: the span overlapping it most (ties to the
    // smaller cluster id); with no overlap the span nearest to it (ties the
    // same way); with no spans at all the result's first cluster.
    static std::optional<int> clusterFor(double startSeconds, double endSeconds, const DiarizationResult &result);

    // The name the user's own speaker gets.
    static QString youSpeakerName();

private:
    std::shared_ptr<DiarizationEngine> m_engine;
    UserDefaults &m_defaults;
    std::shared_ptr<AnalyticsClient> m_analytics;
    Logger m_log;
};

} // namespace Corvane
