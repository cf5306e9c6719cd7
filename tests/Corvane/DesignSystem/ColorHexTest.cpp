/*
 * Checks the reading of colours from hex text and the writing of them back. A table of texts
 * drives the parser, with no value expected where the text must be refused, and two further tests
 * cover the format, using the parser to make some of their colours.
 */
#include "Corvane/DesignSystem/ColorHex.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

struct ParseCase
{
    const char *text;
    std::optional<QColor> expected;
};

class ColorHexParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ColorHexParse, ReadsOnlySixOrEightDigits)
{
    const auto result = ColorHex::parse(QString::fromUtf8(GetParam().text));
    ASSERT_EQ(result.has_value(), GetParam().expected.has_value()) << GetParam().text;
    // Both sides agree on having a value by now; refused texts have nothing more to compare.
    if (result) {
        EXPECT_EQ(result->rgba(), GetParam().expected->rgba()) << GetParam().text;
    }
}

// Spaces and # signs are stripped at the ends but not inside. A sign, an 0x prefix and the
// full-width letter in the last row are refused too.
INSTANTIATE_TEST_SUITE_P(Texts, ColorHexParse,
                         testing::Values(ParseCase{"#E8B96A", QColor(232, 185, 106)},
                                         ParseCase{"  e8b96a\n", QColor(232, 185, 106)},
                                         ParseCase{"E8B96A80", QColor(232, 185, 106, 128)},
                                         ParseCase{"#E8B96A80", QColor(232, 185, 106, 128)},
                                         ParseCase{"##e8B96a#", QColor(232, 185, 106)}, ParseCase{"#FFF", std::nullopt},
                                         ParseCase{"#E8B96A8", std::nullopt}, ParseCase{"", std::nullopt},
                                         ParseCase{"#E8B9#6A", std::nullopt}, ParseCase{"E8B96G", std::nullopt},
                                         ParseCase{"+8B96A", std::nullopt}, ParseCase{"0xE8B96A", std::nullopt},
                                         ParseCase{"E8B96Ａ", std::nullopt}));

TEST(ColorHexFormat, WritesUpperCaseWithoutOpacity)
{
    EXPECT_EQ(ColorHex::format(*ColorHex::parse(u"#B8862A")), QStringLiteral("#B8862A"));
    EXPECT_EQ(ColorHex::format(*ColorHex::parse(u"b8862a80")), QStringLiteral("#B8862A"));
}

TEST(ColorHexFormat, RoundsHalfAwayFromZeroAndClampsExtendedRange)
{
    // 0.5 of 255 is 127.5, which rounds up to 128, or 80 in hex.
    EXPECT_EQ(ColorHex::format(QColor::fromRgbF(0.5f, 0.0f, 1.0f)), QStringLiteral("#8000FF"));
    // Channels outside 0 to 1 are clamped: -0.2 gives 00 and 1.4 gives FF.
    EXPECT_EQ(ColorHex::format(QColor::fromRgbF(-0.2f, 1.4f, 0.0f)), QStringLiteral("#00FF00"));
}

} // namespace
