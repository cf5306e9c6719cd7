// What the local AI commands are given of a note: its text after the front
// matter, and the whole text where there is no block to split off.
#include "Integrations/LocalAICommands/LocalAIIngestRunner.h"

#include <gtest/gtest.h>

using namespace Corvane;

TEST(NoteFrontMatter, OnlyAClosedBlockWithContentIsSplitOff)
{
    struct Case
    {
        const char *name;
        QString note;
        QString body;
    };
    const std::vector<Case> cases{
        {"a block", QStringLiteral("---\ntitle: Sync\n---\nbody"), QStringLiteral("body")},
        {"an empty block is text", QStringLiteral("---\n---\nbody"), QStringLiteral("---\n---\nbody")},
        {"an empty block, then a closed one", QStringLiteral("---\n---\na: 1\n---\nbody"), QStringLiteral("body")},
        {"never closed", QStringLiteral("---\ntitle: Sync\nbody"), QStringLiteral("---\ntitle: Sync\nbody")},
        {"no block", QStringLiteral("# Sync\n---\nbody"), QStringLiteral("# Sync\n---\nbody")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocalAIIngestRunner::bodyWithoutFrontmatter(c.note), c.body);
    }
}
