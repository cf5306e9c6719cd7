#include "Platform/Speech/SpeechWorkSplit.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

TEST(SpeechWorkSplit, OneSingleThreadedWorkerPerCoreUpToEightWorkers)
{
    const std::vector<std::pair<int, SpeechWorkSplit>> cases = {
        {-3, {1, 1}}, {0, {1, 1}},  {1, {1, 1}},  {2, {2, 1}},  {3, {3, 1}},  {4, {4, 1}},
        {8, {8, 1}},  {10, {5, 2}}, {12, {6, 2}}, {16, {8, 2}}, {24, {8, 3}}, {64, {8, 8}},
    };
    for (const auto &[cores, split] : cases) {
        EXPECT_EQ(SpeechWorkSplit::forCores(cores), split) << cores << " cores";
        EXPECT_LE(split.workers * split.threadsPerWorker, std::max(1, cores));
    }
}

TEST(SpeechWorkSplit, ConfiguredCountsWinAndTheCoresFillTheRest)
{
    struct Case
    {
        int cores, workers, threads;
        SpeechWorkSplit expected;
    };
    const std::vector<Case> cases = {
        {8, 0, 0, {8, 1}},                        // the table
        {8, 3, 5, {3, 5}},                        // both as configured, even beyond the cores
        {8, 2, 0, {2, 4}},                        // the cores left for each worker
        {8, 16, 0, {16, 1}}, {8, 0, 4, {2, 4}},   // as many workers as the cores hold
        {8, 0, 16, {1, 16}}, {64, 0, 1, {16, 1}}, // at most 16 workers
    };
    for (const auto &c : cases)
        EXPECT_EQ(SpeechWorkSplit::of(c.cores, c.workers, c.threads), c.expected)
            << c.cores << " cores, " << c.workers << " × " << c.threads;
}

} // namespace
