/*
 * Checks the diarization contract on small tables of cases, without real audio. The fake engine
 * turns seeds into clusters grouped by source, with one assignment per seed. Hints are parsed from
 * exact raw strings, and dominantSeedSource picks a source from how long seeds and assignments
 * overlap.
 */
#include "Diarization/DiarizationEngineError.h"
#include "Diarization/FakeDiarizationEngine.h"
#include "Diarization/SeedBias.h"

#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {
constexpr auto mic = AudioSource::microphone;
constexpr auto sys = AudioSource::systemAudio;
constexpr auto unk = AudioSource::unknown;
} // namespace

TEST(FakeDiarizationEngine, BuildsClustersFromTheSeedsAlone)
{
    struct Case
    {
        const char *name;
        std::vector<AudioSourceSeed> seeds;
        std::vector<DiarizationCluster> clusters;
        std::vector<int> assignedClusters; // one per seed, in seed order
    };
    // Cluster ids follow a fixed order, microphone, system audio, unknown, and skip sources
    // without seeds. In the last case the seeds arrive as unknown, system, microphone, system, so
    // they map to 2, 1, 0, 1. An empty seed list still yields one cluster without a bias.
    const std::vector<Case> cases{
        {"no seeds", {}, {{0, {}, std::nullopt}}, {}},
        {"system audio only", {{0, 2, sys}, {5, 6, sys}}, {{0, {}, sys}}, {0, 0}},
        {"unknown only", {{1, 2, unk}}, {{0, {}, std::nullopt}}, {0}},
        {"all three, any order, overlapping",
         {{4, 9, unk}, {3, 5, sys}, {0, 4, mic}, {2, 6, sys}},
         {{0, {}, mic}, {1, {}, sys}, {2, {}, std::nullopt}},
         {2, 1, 0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeDiarizationEngine engine;
        const auto result = runTask(
            engine.diarize(QUrl::fromLocalFile("/does/not/exist.m4a"), c.seeds, DiarizationHint::single));
        EXPECT_EQ(result.clusters, c.clusters);
        // Fatal on a mismatch, because the loop below indexes the assignments by seed.
        ASSERT_EQ(result.assignments.size(), c.seeds.size());
        for (std::size_t i = 0; i < c.seeds.size(); ++i) {
            EXPECT_EQ(result.assignments[i].startSeconds, c.seeds[i].startSeconds);
            EXPECT_EQ(result.assignments[i].endSeconds, c.seeds[i].endSeconds);
            EXPECT_EQ(result.assignments[i].clusterID, c.assignedClusters[i]);
        }
    }
}

TEST(DiarizationHint, ParsesOnlyExactRawValues)
{
    EXPECT_EQ(enumFromRaw<DiarizationHint>("single"), DiarizationHint::single);
    EXPECT_EQ(enumFromRaw<DiarizationHint>("multi"), DiarizationHint::multi);
    EXPECT_EQ(enumFromRaw<DiarizationHint>("Single"), std::nullopt);
    EXPECT_EQ(enumFromRaw<DiarizationHint>(""), std::nullopt);
    EXPECT_EQ(allCases<DiarizationHint>().size(), 2u);
    EXPECT_EQ(DiarizationEngineError().what(),
              std::string("The diarization pipeline is not available on this build; diarization is unavailable."));
}

TEST(SeedBias, DominantSourceByOverlapSeconds)
{
    using A = DiarizationAssignment;
    struct Case
    {
        const char *name;
        std::vector<A> assignments;
        std::vector<AudioSourceSeed> seeds;
        std::optional<AudioSource> expected;
    };
    // Overlap is summed per source over every assignment: the microphone gets 10 s from the first
    // span and 2.5 s from 27.5 to 30, hence 12.5. Unknown takes part in the comparison, so 6 s of
    // it beats 4 s of microphone and the answer is nullopt. On a tie the order is microphone,
    // system audio, unknown, whatever the order of the seeds.
    const std::vector<Case> cases{
        {"no seeds", {{0, 10, 0}}, {}, std::nullopt},
        {"12.5 s microphone beats 3 s system audio",
         {{0, 10, 0}, {20, 30, 0}},
         {{0, 10, mic}, {27.5, 40, mic}, {20, 23, sys}},
         mic},
        {"only unknown seeds", {{0, 10, 0}}, {{0, 10, unk}}, std::nullopt},
        {"no overlap at all", {{0, 10, 0}}, {{50, 60, mic}}, std::nullopt},
        {"touching spans add nothing", {{10, 20, 0}}, {{20, 30, mic}, {0, 10, sys}}, std::nullopt},
        {"a larger unknown total hides the others", {{0, 10, 0}}, {{0, 6, unk}, {6, 10, mic}}, std::nullopt},
        {"equal totals: microphone first", {{0, 10, 0}}, {{0, 5, sys}, {5, 10, mic}}, mic},
        {"equal totals: system audio before unknown", {{0, 10, 0}}, {{0, 5, unk}, {5, 10, sys}}, sys},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dominantSeedSource(c.assignments, c.seeds), c.expected);
    }
}
