/*
 * Pins the exact output of small display helpers: initials, elapsed time, progress, counts, step
 * numbers, avatar sizes, and the geometry and tints of waveform bars. Most checks run through a
 * table of inputs and expected results, and the failing row is named by a streamed value or a
 * SCOPED_TRACE. The helpers are free of set-up, except that number formatting follows the default
 * QLocale. That locale is shared by the whole process, so the tests that change it save the old
 * one and put it back at their end.
 */
#include "Corvane/DesignSystem/StudioFormat.h"
#include "Corvane/DesignSystem/StudioWaveformBars.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Corvane;

namespace {

TEST(StudioFormatTest, InitialsOfTheFirstTwoSpaceSeparatedWords)
{
    // Only the space character splits words: a hyphen or a tab stays inside its word, and runs of
    // spaces make no empty words. Digits and signs count as first letters. The last name is
    // written as two literals because the "a" after \x9f is a hex digit and would be read into the
    // escape.
    const std::pair<const char *, const char *> table[] = {
        {"alpha beta gamma", "AB"},
        {"alpha", "A"},
        {"  alpha   beta  ", "AB"},
        {"alpha-beta gamma", "AG"},
        {"alpha\tbeta", "A"},
        {"", ""},
        {"   ", ""},
        {"9lives #tag", "9#"},
        {"\xc3\x9f"
         "ara",
         "SS"}, // a first letter whose upper case is two letters
    };
    for (const auto &[name, initials] : table)
        EXPECT_EQ(StudioFormat::initials(QString::fromUtf8(name)), QString::fromUtf8(initials)) << name;
}

TEST(StudioFormatTest, ElapsedIsMinutesAndSecondsRoundedHalfToEven)
{
    // Rounding comes before the split into minutes, so 59.6 becomes 60 and then 01:00, not 00:60.
    // Halves go to the even second: 12.5 gives 12 and 13.5 gives 14. Minutes do not roll over into
    // hours (3725 = 62 × 60 + 5), and negative or NaN input reads as zero.
    const std::pair<double, const char *> table[] = {
        {0, "00:00"},    {65, "01:05"},   {3725, "62:05"}, {12.5, "00:12"},
        {13.5, "00:14"}, {59.6, "01:00"}, {-4, "00:00"},   {std::nan(""), "00:00"},
    };
    for (const auto &[seconds, text] : table)
        EXPECT_EQ(StudioFormat::elapsed(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(StudioFormatTest, JobProgressIsClampedForTheBarAndBothTexts)
{
    // Holds the default locale from before the change. The checks below are EXPECTs, which go on
    // after a failure, so the restoring line at the end is still reached.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Row
    {
        double progress;
        double fraction;
        const char *percent;
        const char *spoken; // with the status "Transcribing", determinate
    };
    // The two texts part at 0.425: 42.5 rounds up to 43% for the label but is cut to 42% when
    // spoken. Infinity clamps to 1 like any value that is too large, while NaN becomes an empty
    // bar and loses its spoken percentage.
    const Row cases[] = {
        {0.425, 0.425, "43%", "42% \u2014 Transcribing"}, // the spoken value truncates
        {0.5, 0.5, "50%", "50% \u2014 Transcribing"},
        {1.7, 1, "100%", "100% \u2014 Transcribing"},
        {-0.2, 0, "0%", "0% \u2014 Transcribing"},
        {std::nan(""), 0, "0%", "Transcribing"}, // unknown is not done, and reads as indeterminate
        {std::numeric_limits<double>::infinity(), 1, "100%", "100% \u2014 Transcribing"},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.progress);
        EXPECT_DOUBLE_EQ(StudioFormat::unitFraction(row.progress), row.fraction);
        EXPECT_EQ(StudioFormat::percent(row.progress), QString::fromLatin1(row.percent));
        // The spoken text holds a dash outside Latin-1, so it is decoded as UTF-8; the percent
        // text is plain ASCII.
        EXPECT_EQ(StudioFormat::jobAccessibleValue(row.progress, QStringLiteral("Transcribing"), false),
                  QString::fromUtf8(row.spoken));
    }
    // With the indeterminate flag set, the 0.3 is ignored and the status stands alone.
    EXPECT_EQ(StudioFormat::jobAccessibleValue(0.3, QStringLiteral("Call detected"), true),
              QStringLiteral("Call detected"));
    QLocale::setDefault(previous);
}

TEST(StudioFormatTest, CountUsesTheLocalesGrouping)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(StudioFormat::count(1234), QStringLiteral("1,234"));
    EXPECT_EQ(StudioFormat::count(0), QStringLiteral("0"));
    QLocale::setDefault(previous);
}

TEST(StudioFormatTest, CurrentStepIsTheLastStepPastPending)
{
    // The result counts from 1, and a state above 0 is past pending. In {2, 1, 0, 0} the last such
    // state is the second, hence 2. With nothing started, or no steps at all, the answer is still
    // 1.
    EXPECT_EQ(StudioFormat::currentStep({0, 0, 0}), 1);
    EXPECT_EQ(StudioFormat::currentStep({2, 2, 1}), 3);
    EXPECT_EQ(StudioFormat::currentStep({2, 1, 0, 0}), 2);
    EXPECT_EQ(StudioFormat::currentStep({}), 1);
}

TEST(StudioFormatTest, AvatarDiameterOnlyFromAnExactRawValue)
{
    // 0 means that the value is no known diameter. Nothing is rounded to a near one: 15 does not
    // become 16, and 22.0001 is refused as well.
    EXPECT_EQ(StudioFormat::avatarDiameter(16), 16);
    EXPECT_EQ(StudioFormat::avatarDiameter(15), 0);
    EXPECT_EQ(StudioFormat::avatarDiameter(22.0001), 0);
}

TEST(StudioWaveformBarsTest, SameInputsSameBarsAndTheSeedChangesOnlyHeights)
{
    // The arguments are width, height, number of bars, seed and faded. The 23 gaps of one point
    // leave 97 of the 120 points, so each bar is 97 / 24, about 4.04 points wide.
    const auto a = studioWaveformBars(120, 28, 24, 7, false);
    EXPECT_EQ(a, studioWaveformBars(120, 28, 24, 7, false));
    const auto b = studioWaveformBars(120, 28, 24, 8, false);
    // These must be ASSERTs: the loop indexes both lists by the size of the first.
    ASSERT_EQ(a.size(), 24u);
    ASSERT_EQ(b.size(), 24u);
    bool heightsDiffer = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_DOUBLE_EQ(a[i].frame.x(), b[i].frame.x());
        EXPECT_DOUBLE_EQ(a[i].frame.width(), b[i].frame.width());
        EXPECT_DOUBLE_EQ(a[i].opacity, b[i].opacity);
        // Gathered over all bars, since two seeds may well give a single bar the same height.
        heightsDiffer = heightsDiffer || a[i].frame.height() != b[i].frame.height();
        // One point between neighbours, no bar below 2, centred vertically.
        if (i > 0) {
            EXPECT_NEAR(a[i].frame.left() - a[i - 1].frame.right(), 1.0, 1e-9);
        }
        EXPECT_GE(a[i].frame.height(), 2);
        EXPECT_NEAR(a[i].frame.center().y(), 14, 1e-9);
    }
    EXPECT_TRUE(heightsDiffer);
    EXPECT_NEAR(a.back().frame.right(), 120, 1e-9);
}

TEST(StudioWaveformBarsTest, FirstBarHasNoEnvelopeAndFadedIsAQuarterLessOpaque)
{
    const auto bars = studioWaveformBars(50, 10, 1, 3, false);
    ASSERT_EQ(bars.size(), 1u);
    // The height of 1.5 is raised to 2, and centring it in 10 puts its top at (10 - 2) / 2 = 4. A
    // lone bar has no gaps and takes the full width.
    EXPECT_EQ(bars[0].frame, QRectF(0, 4, 50, 2)); // max(0.15 × 10, 2)
    EXPECT_DOUBLE_EQ(bars[0].opacity, 0.5);

    const auto plain = studioWaveformBars(120, 1, 24, 7, false);
    const auto faded = studioWaveformBars(120, 1, 24, 7, true);
    EXPECT_DOUBLE_EQ(plain[0].frame.height(), 2); // taller than the frame
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_NEAR(plain[i].opacity - faded[i].opacity, 0.25, 1e-12);
}

TEST(StudioWaveformBarsTest, InputsAreClampedSoEveryBarIsWiderThanZero)
{
    EXPECT_TRUE(studioWaveformBars(60, 28, 0, 1, false).empty());
    EXPECT_TRUE(studioWaveformBars(60, 28, -3, 1, false).empty());
    EXPECT_TRUE(studioWaveformBars(0.5, 28, 4, 1, false).empty());
    // With one-point gaps, 60 bars leave 60 - 59 = 1 point to share, 1/60 each. A 61st bar would
    // need 60 gaps and leave nothing, so 500 is cut to 60.
    const auto dense = studioWaveformBars(60, 28, 500, 1, false);
    ASSERT_EQ(dense.size(), 60u);
    for (const auto &bar : dense)
        EXPECT_GT(bar.frame.width(), 0);
}

} // namespace

// The record panel's 96 bars: 43 to 52 in the text colour, 24 to 42 and 53
// to 71 in the accent, the rest in the deep accent; one bar alone is deep.
TEST(StudioWaveformBarsTest, TheHeroWaveformTintsItsBarsByTheirDistanceFromTheMiddle)
{
    for (int i = 0; i < 96; ++i) {
        SCOPED_TRACE(i);
        // The ranges mirror each other around 47.5: 43 + 52 and 24 + 71 both make 95. A change to
        // one end has to move the other.
        const StudioHeroBarTone expected = (i >= 43 && i <= 52) ? StudioHeroBarTone::text
            : ((i >= 24 && i <= 42) || (i >= 53 && i <= 71))    ? StudioHeroBarTone::accent
                                                                : StudioHeroBarTone::accentDeep;
        EXPECT_EQ(studioHeroBarTone(i, 96), expected);
    }
    EXPECT_EQ(studioHeroBarTone(0, 1), StudioHeroBarTone::accentDeep);
}
