/*
 * Checks how a diarization result turns into stored speakers: their names and looks, which voice a
 * segment goes to, which voice is the user's, and when segments are left as they are. A
 * ScriptedDiarizationEngine supplies clusters and spans, SpeakerAttribution works on them inside a
 * PersistTransaction, and the tests then read speakers from the harness's context and events from
 * its analytics. Several tests pass no segments at all, because speakers are made from the
 * clusters alone. The matching of segments to voices needs none of this and is called directly as
 * a static function.
 */
#include "Corvane/Pipeline/PersistTransaction.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/Pipeline/SpeakerAttribution.h"
#include "PipelineHarness.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Each pair is a start and end in seconds. The segments begin without a speaker and are not
// inserted into a store here, so a test sees only what the attribution does to them.
std::vector<std::shared_ptr<Segment>> segments(std::initializer_list<std::pair<double, double>> spans)
{
    std::vector<std::shared_ptr<Segment>> result;
    for (const auto &[start, end] : spans)
        result.push_back(Segment::make(QUuid::createUuid(), start, end, QStringLiteral("text")));
    return result;
}

// Without a bias the cluster counts as a voice of unknown source, which gets its colour and symbol
// from the palette instead of the fixed microphone or system audio look.
DiarizationResult::Cluster cluster(int id, std::optional<AudioSource> bias = std::nullopt)
{
    return {id, {}, bias};
}

// Member order matters: the attribution is built from the harness's defaults and analytics, and
// members are destroyed in reverse, so it goes before the harness does.
struct Attribution
{
    PipelineHarness harness;
    std::shared_ptr<ScriptedDiarizationEngine> engine;
    std::unique_ptr<SpeakerAttribution> attribution;

    explicit Attribution(std::shared_ptr<ScriptedDiarizationEngine> diarizer)
        : engine(std::move(diarizer))
    {
        attribution = std::make_unique<SpeakerAttribution>(engine, *harness.defaults, harness.analytics,
                                                           Logger::make(QStringLiteral("Pipeline")));
    }

    // Runs one whole attribution and commits it, with no source seeds. The audio path need not
    // exist, since the scripted engine only notes it. runTask waits for the coroutine, so the list
    // and the transaction outlive their use in it.
    void diarize(const std::vector<std::shared_ptr<Segment>> &list, DiarizationEntry entry)
    {
        PersistTransaction transaction(harness.context());
        runTask(attribution->diarize(QUrl::fromLocalFile(QStringLiteral("/audio.m4a")), list, {}, entry, transaction));
        transaction.commit();
    }
};

} // namespace

TEST(SpeakerAttribution, NewSpeakersAreNumberedByClusterAndColouredBySource)
{
    // The clusters are listed out of id order on purpose: numbering follows the sorted ids 2, 4,
    // 5, 9, not the order the engine returned. App audio is used because that entry never renames
    // a speaker as the user.
    Attribution a(std::make_shared<ScriptedDiarizationEngine>(DiarizationResult{
        {cluster(9), cluster(2, AudioSource::microphone), cluster(5), cluster(4, AudioSource::systemAudio)}, {}}));
    a.diarize({}, DiarizationEntry::appAudio);
    auto speakers = a.harness.context().fetch<Speaker>();
    // Sorting by name as text matches the numbering only while the numbers have one digit;
    // \"Speaker 10\" would come before \"Speaker 2\".
    std::ranges::sort(speakers, {}, [](const auto &s) { return s->name(); });
    ASSERT_EQ(speakers.size(), 4u);
    const QStringList expected[] = {
        {"Speaker 1", "#4A90E2", "mic.fill"},      // id 2, microphone
        {"Speaker 2", "#F5A623", "person.3.fill"}, // id 4, system audio
        {"Speaker 3", "#34C759", "person.fill"},   // id 5, first of unknown source
        {"Speaker 4", "#AF52DE", "person.crop.circle.fill"},
    };
    for (size_t i = 0; i < speakers.size(); ++i) {
        EXPECT_EQ((QStringList{speakers[i]->name(), speakers[i]->color(), speakers[i]->avatarSymbol()}), expected[i]);
        EXPECT_FALSE(speakers[i]->role().has_value());
    }
}

TEST(SpeakerAttribution, UnknownSourceSpeakersCycleThroughThePalette)
{
    DiarizationResult result;
    for (int id = 1; id <= 7; ++id)
        result.clusters.push_back(cluster(id));
    Attribution a(std::make_shared<ScriptedDiarizationEngine>(result));
    a.diarize({}, DiarizationEntry::appAudio);
    std::map<QString, std::shared_ptr<Speaker>> byName;
    for (const auto &speaker : a.harness.context().fetch<Speaker>())
        byName[speaker->name()] = speaker;
    // Speaker 1 has the first palette colour and symbol. The colour is back at Speaker 7, six
    // places on, and the symbol at Speaker 5, four places on, so the two do not repeat in step.
    EXPECT_EQ(byName[QStringLiteral("Speaker 7")]->color(), QStringLiteral("#34C759"));
    EXPECT_EQ(byName[QStringLiteral("Speaker 5")]->avatarSymbol(), QStringLiteral("person.fill"));
    EXPECT_EQ(byName[QStringLiteral("Speaker 6")]->color(), QStringLiteral("#FF2D55"));
}

TEST(SpeakerAttribution, ASegmentGoesToTheVoiceThatOverlapsItMostOrSpeaksNearest)
{
    struct Case
    {
        const char *name;
        double start, end;
        DiarizationResult result;
        std::optional<int> expected;
    };
    // Cluster 4 comes before cluster 1 so that the engine's order and the id order disagree: the
    // tie must give 1, while the fallback without spans must give 4.
    const std::vector<DiarizationResult::Cluster> fourAndOne{cluster(4), cluster(1)};
    // In the first row both voices share one second with the segment 10 to 12, so the smaller id
    // wins; stretching voice 4 to 11.5 gives it 1.5 seconds against 1. In the pause row the
    // segment 5 to 6 lies 1 second after voice 1 and 0.5 before voice 4, so 4 is nearest. Touching
    // at 4 is a distance of zero.
    const Case cases[] = {
        {"equal overlaps go to the smaller id", 10, 12, {fourAndOne, {{9, 11, 4}, {11, 13, 1}}}, 1},
        {"the larger overlap wins", 10, 12, {fourAndOne, {{9, 11.5, 4}, {11, 13, 1}}}, 4},
        {"in a pause: the nearest voice", 5, 6, {fourAndOne, {{0, 4, 1}, {6.5, 9, 4}}}, 4},
        {"touching one span at an instant: that voice", 4, 5, {fourAndOne, {{0, 4, 4}, {8, 9, 1}}}, 4},
        {"no spans: the engine's first cluster", 0, 1, {fourAndOne, {}}, 4},
        {"no clusters: nobody", 0, 1, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpeakerAttribution::clusterFor(c.start, c.end, c.result), c.expected);
    }
}

TEST(SpeakerAttribution, TheUsersOwnVoiceIsFoundByTheEntrysRule)
{
    using Spans = std::vector<DiarizationResult::Assignment>;
    struct Case
    {
        const char *name;
        DiarizationEntry entry;
        std::vector<DiarizationResult::Cluster> clusters;
        Spans spans;
        // Unset when nobody is to be marked as the user; the heuristic is then unset too and no
        // event is expected.
        std::optional<int> you;
        std::optional<YouDetectionHeuristic> heuristic;
    };
    // First to speak goes by start time, not by list order: voice 2 starts at 1.5, voice 1 at 4.
    // In the meeting, voices 6 and 3 both speak for 30 seconds and the tie goes to 3; voice 1
    // speaks for 140 but came from system audio, so it does not compete.
    const Case cases[] = {
        {"memo, one voice", DiarizationEntry::voiceMemo, {cluster(7)}, {}, 7, YouDetectionHeuristic::singleCluster},
        {"memo, first to speak",
         DiarizationEntry::voiceMemo,
         {cluster(1), cluster(2)},
         Spans{{4, 6, 1}, {1.5, 3, 2}},
         2,
         YouDetectionHeuristic::firstSpeaker},
        {"memo, nobody speaks", DiarizationEntry::voiceMemo, {cluster(1), cluster(2)}, {}, std::nullopt, std::nullopt},
        {"meeting, longest microphone voice, tie to smaller id",
         DiarizationEntry::meeting,
         {cluster(6, AudioSource::microphone), cluster(3, AudioSource::microphone),
          cluster(1, AudioSource::systemAudio)},
         Spans{{0, 30, 6}, {30, 60, 3}, {60, 200, 1}},
         3,
         YouDetectionHeuristic::micSeed},
        {"meeting without a microphone voice",
         DiarizationEntry::meeting,
         {cluster(1, AudioSource::systemAudio)},
         Spans{{0, 3, 1}},
         std::nullopt,
         std::nullopt},
        {"dictation never", DiarizationEntry::dictation, {cluster(1)}, {}, std::nullopt, std::nullopt},
        {"app audio never", DiarizationEntry::appAudio, {cluster(1)}, {}, std::nullopt, std::nullopt},
        {"an imported file never", DiarizationEntry::importedFile, {cluster(1)}, {}, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh harness for each row, so that speakers and events of one row are not counted in
        // the next.
        Attribution a(std::make_shared<ScriptedDiarizationEngine>(DiarizationResult{c.clusters, c.spans}));
        a.diarize({}, c.entry);
        std::optional<QString> youName;
        int users = 0;
        for (const auto &speaker : a.harness.context().fetch<Speaker>()) {
            if (speaker->isUser()) {
                ++users;
                youName = speaker->name();
            }
        }
        EXPECT_EQ(users, c.you ? 1 : 0);
        const auto event = a.harness.analytics->single(QStringLiteral("you_speaker_auto_detected"));
        EXPECT_EQ(event.has_value(), c.heuristic.has_value());
        if (event && c.heuristic) {
            EXPECT_EQ(youName, SpeakerAttribution::youSpeakerName());
            // The cluster count covers all voices the engine returned, not just the candidates:
            // the first meeting row reports 3, its system audio voice included.
            const AnalyticsProperties expected{{QStringLiteral("entry"), rawValue(c.entry)},
                                               {QStringLiteral("heuristic"), rawValue(*c.heuristic)},
                                               {QStringLiteral("cluster_count"), qint64(c.clusters.size())}};
            EXPECT_EQ(event->properties, expected);
        }
    }
}

TEST(SpeakerAttribution, OnlyAStoredFalseTurnsTheYouDetectionOff)
{
    struct Case
    {
        const char *name;
        std::unique_ptr<TestUserDefaults> defaults;
        bool detects;
    };
    // A plain array, because a vector's initializer list would have to copy each Case and the
    // unique_ptr forbids that. The stored values are raw text: the first is a boolean, the second
    // a quoted string, which does not count as a stored false.
    Case cases[] = {
        {"stored false", TestUserDefaults::withStored(PipelineSettings::autoDetectYou, "false"), false},
        {"stored as text", TestUserDefaults::withStored(PipelineSettings::autoDetectYou, "\"false\""), true},
        {"absent", std::make_unique<TestUserDefaults>(), true},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        PipelineHarness h;
        // One voice in a voice memo would be taken for the user by the single cluster rule, so a
        // missing event can only come from the setting.
        SpeakerAttribution attribution(
            std::make_shared<ScriptedDiarizationEngine>(DiarizationResult{{cluster(1)}, {{0, 1, 1}}}), **c.defaults,
            h.analytics, Logger::make(QStringLiteral("Pipeline")));
        PersistTransaction transaction(h.context());
        runTask(attribution.diarize(QUrl(), segments({{0, 1}}), {}, DiarizationEntry::voiceMemo, transaction));
        // Looked up without a commit, so the event has to be recorded during diarize itself.
        EXPECT_EQ(h.analytics->named(QStringLiteral("you_speaker_auto_detected")).size(), c.detects ? 1 : 0);
    }
}

TEST(SpeakerAttribution, AFailingOrMissingEngineLeavesSegmentsAsTheyAre)
{
    {
        LogCapture log;
        Attribution a(ScriptedDiarizationEngine::failing(QStringLiteral("no voices found")));
        const auto list = segments({{0, 1}, {1, 2}});
        a.diarize(list, DiarizationEntry::voiceMemo);
        // The engine's exception does not reach the caller; its message ends up in this log line
        // and diarize returns normally.
        EXPECT_TRUE(
            log.contains(QStringLiteral("Diarization failed: no voices found. Segments will be left unassigned.")));
        EXPECT_EQ(list[0]->speaker(), nullptr);
        EXPECT_EQ(a.harness.context().fetchCount<Speaker>(), 0);
    }
    {
        PipelineHarness h;
        // A null engine is a valid setup: diarize then completes without making speakers.
        SpeakerAttribution unwired(nullptr, *h.defaults, h.analytics, Logger::make(QStringLiteral("Pipeline")));
        PersistTransaction transaction(h.context());
        const auto list = segments({{0, 1}});
        runTask(unwired.diarize(QUrl(), list, {}, DiarizationEntry::voiceMemo, transaction));
        EXPECT_EQ(list[0]->speaker(), nullptr);
    }
}

TEST(SpeakerAttribution, SegmentsThatAllHaveSpeakersAreLeftAlone)
{
    Attribution a(std::make_shared<ScriptedDiarizationEngine>(DiarizationResult{{cluster(1)}, {{0, 5, 1}}}));
    const auto list = segments({{0, 1}, {1, 2}, {2, 3}});
    {
        // One without a speaker: a single new speaker takes all three.
        PersistTransaction transaction(a.harness.context());
        const auto earlier = Speaker::make(QUuid::createUuid(), QStringLiteral("Earlier"));
        transaction.insert(earlier);
        list[0]->setSpeaker(earlier);
        list[1]->setSpeaker(earlier);
        // One segment without a speaker is enough to reassign the whole list, so the two that
        // belonged to Earlier change hands as well.
        a.attribution->attributeSingleSpeaker(list, transaction);
        transaction.commit();
    }
    const auto single = list[2]->speaker();
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->name(), QStringLiteral("Speaker 1"));
    EXPECT_EQ(single->color(), QStringLiteral("#4A90E2"));
    EXPECT_EQ(list[0]->speaker(), single);

    // All attributed: neither operation makes a speaker or asks the engine.
    a.diarize(list, DiarizationEntry::voiceMemo);
    PersistTransaction transaction(a.harness.context());
    a.attribution->attributeSingleSpeaker(list, transaction);
    transaction.commit();
    // The engine would have noted the file had it been asked. The two speakers counted below are
    // Earlier, still stored though it lost its segments, and Speaker 1.
    EXPECT_TRUE(a.engine->audioFiles().isEmpty());
    EXPECT_EQ(a.harness.context().fetchCount<Speaker>(), 2);
}
