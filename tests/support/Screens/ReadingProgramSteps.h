#pragma once

// Steps of the program tests that share the reading seed's transcript.

#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

namespace Corvane::Testing {

// Opens the reading seed's transcript (ReadingSeed.h) in the running program
// the way a user would: Ctrl+5, "barista" in the search field, the first hit.
// False, with the program's log in a failed expectation, when a step did not
// come.
[[nodiscard]] inline bool openReadingTranscriptFromSearch(ScreenProgram &program)
{
    const auto step = [&program](const QString &line) {
        if (program.waitForLog(line))
            return true;
        ADD_FAILURE() << "no \"" << line.toStdString() << "\" in the log:\n" << program.log().toStdString();
        return false;
    };
    program.press(QStringLiteral("ctrl+5"));
    if (!step(QStringLiteral("Selected search")))
        return false;
    program.type(QStringLiteral("barista"));
    if (!step(QStringLiteral("Published ")))
        return false;
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    // The 12 segments (one ignored) make 13 blocks: paragraphs, two markers,
    // two take breaks. The page is made a slice at a time after that: the
    // next click waits for a frame that shows its text (and its toolbar).
    return step(QStringLiteral("Built 13 blocks from 12 segments")) && program.waitForShown(QStringLiteral("paragraphRow"));
}

} // namespace Corvane::Testing
