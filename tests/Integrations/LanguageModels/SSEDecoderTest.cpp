/*
 * Runs SSEDecoder on small scripted line lists and compares the payloads it yields with the
 * expected ones. Each table row is fed line by line through one fresh decoder and then flushed, so
 * a row covers both events closed by an empty line and one left open at the end.
 */
#include "Integrations/LanguageModels/Wire/SSEDecoder.h"

#include <gtest/gtest.h>

namespace Corvane {
namespace {

// Feeds the lines in order, then flushes; returns every payload produced.
QStringList frame(const QStringList &lines)
{
    SSEDecoder decoder;
    QStringList payloads;
    for (const QString &line : lines) {
        if (auto payload = decoder.feed(line))
            payloads.append(*payload);
    }
    // An event with no empty line after it only comes out here: for "data: a", "", "data: b" the
    // loop yields "a" and the flush yields "b".
    if (auto payload = decoder.flush())
        payloads.append(*payload);
    return payloads;
}

struct FrameCase
{
    const char *name;
    QStringList lines;
    QStringList payloads;
};

class SSEDecoderTest : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(SSEDecoderTest, Frames)
{
    EXPECT_EQ(frame(GetParam().lines), GetParam().payloads);
}

// Only a truly empty line ends an event: " " between two data lines still gives "a\nb". One space
// after the colon is dropped, so "data:  x" keeps " x".
INSTANTIATE_TEST_SUITE_P(
    Cases, SSEDecoderTest,
    ::testing::Values(FrameCase{"twoDataLinesJoined", {"data: a", "data: b", ""}, {"a\nb"}},
                      FrameCase{"spaceAfterColonIsOptional", {"data:x", "", "data: x", ""}, {"x", "x"}},
                      FrameCase{"twoSpacesKeepOne", {"data:  x", ""}, {" x"}},
                      FrameCase{"blankLineIsNotEmpty", {"data: a", " ", "data: b", ""}, {"a\nb"}},
                      FrameCase{"emptyDataAloneGivesNothing", {"data:", "", "data: z", ""}, {"z"}},
                      FrameCase{"emptyDataAfterPayloadAddsLineFeed", {"data: a", "data:", ""}, {"a\n"}},
                      FrameCase{"twoEmptyLinesGiveOnePayload", {"data: a", "", ""}, {"a"}},
                      FrameCase{
                          "otherFieldsSkipped", {"event: x", "id: 1", "retry: 5", ": comment", "data: a", ""}, {"a"}},
                      FrameCase{"trailingCarriageReturnKept", {"data: a\r", ""}, {"a\r"}},
                      FrameCase{"lastEventFlushed", {"data: a", "", "data: b"}, {"a", "b"}},
                      FrameCase{"nothingToFlush", {"event: x"}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace Corvane
