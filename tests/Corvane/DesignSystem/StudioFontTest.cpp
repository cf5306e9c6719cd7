/*
 * Checks the path from a text role to a font on screen. A family and weight pick a face, a folder
 * of font files is registered with the application, and a role then yields a QFont that must
 * resolve to one of those faces. Registration reports how many files it found and how many it
 * registered, and logs the same figures. The role tests need the fonts registered first; the
 * registration tests name their own folder.
 */
#include "Corvane/DesignSystem/StudioFace.h"
#include "Corvane/DesignSystem/StudioFont.h"
#include "Corvane/DesignSystem/StudioFontRegistration.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// A family and weight, with the PostScript name of the face they must pick.
struct FaceCase
{
    StudioFamily family;
    QFont::Weight weight;
    const char *postScriptName;
};

class StudioFaceChoice : public testing::TestWithParam<FaceCase>
{
};

TEST_P(StudioFaceChoice, PicksTheFaceOfFamilyAndWeight)
{
    const FaceCase &c = GetParam();
    EXPECT_EQ(StudioFace::choose(c.family, c.weight).postScriptName, QString::fromLatin1(c.postScriptName));
}

// Weights without a face of their own fall back to the regular one, not to the nearest: Sans Bold
// gives "IBMPlexSans" although a DemiBold face exists, and Serif DemiBold gives the Regular
// although a Medium exists.
INSTANTIATE_TEST_SUITE_P(Table, StudioFaceChoice,
                         testing::Values(FaceCase{StudioFamily::Sans, QFont::Normal, "IBMPlexSans"},
                                         FaceCase{StudioFamily::Sans, QFont::Medium, "IBMPlexSans-Medm"},
                                         FaceCase{StudioFamily::Sans, QFont::DemiBold, "IBMPlexSans-SmBld"},
                                         FaceCase{StudioFamily::Sans, QFont::Bold, "IBMPlexSans"},
                                         FaceCase{StudioFamily::Sans, QFont::Light, "IBMPlexSans"},
                                         FaceCase{StudioFamily::Mono, QFont::Medium, "IBMPlexMono-Medm"},
                                         FaceCase{StudioFamily::Mono, QFont::DemiBold, "IBMPlexMono-SmBld"},
                                         FaceCase{StudioFamily::Serif, QFont::DemiBold, "IBMPlexSerif-Regular"},
                                         FaceCase{StudioFamily::Serif, QFont::Medium, "IBMPlexSerif-Medium"},
                                         FaceCase{StudioFamily::Serif, QFont::Normal, "IBMPlexSerif-Regular"}));

class StudioFontRoles : public testing::Test
{
protected:
    // Runs once before the first test of this suite. Without it QFontInfo would resolve to a
    // substitute on a machine that lacks these families.
    static void SetUpTestSuite() { StudioFontRegistration::registerFonts(); }
};

struct RoleCase
{
    StudioFont::Role role;
    const char *family;
    // In pixels, compared with pixelSize; a font sized in points would report -1 there.
    int size;
    QFont::Weight weight;
};

TEST_F(StudioFontRoles, EachRoleHasItsFamilySizeAndWeight)
{
    const RoleCase table[] = {
        {StudioFont::Role::PageTitle, "IBM Plex Serif", 30, QFont::Normal},
        {StudioFont::Role::Display, "IBM Plex Serif", 38, QFont::Normal},
        {StudioFont::Role::SectionHeading, "IBM Plex Serif", 18, QFont::Normal},
        {StudioFont::Role::Body, "IBM Plex Sans", 13, QFont::Normal},
        {StudioFont::Role::CardTitle, "IBM Plex Sans", 14, QFont::Medium},
        {StudioFont::Role::BodySmall, "IBM Plex Sans", 12, QFont::Normal},
        {StudioFont::Role::Meta, "IBM Plex Mono", 11, QFont::Normal},
        {StudioFont::Role::Label, "IBM Plex Mono", 10, QFont::DemiBold},
        {StudioFont::Role::MetaSmall, "IBM Plex Mono", 10, QFont::Normal},
    };
    for (const RoleCase &c : table) {
        const QFont font = StudioFont::font(c.role);
        // Prints the role's number, as the enum has no text form here.
        SCOPED_TRACE(int(c.role));
        // These three check what was asked for; the QFontInfo checks below see what the system
        // actually supplied.
        EXPECT_EQ(font.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(font.pixelSize(), c.size);
        EXPECT_EQ(font.weight(), c.weight);
        // The registered face is what the font resolves to, not a substitute.
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(info.weight(), c.weight);
    }
}

// The spacing is the extra room between lines, so a line height of 1.0 gives 0.
TEST(StudioFontLineSpacing, IsSizeTimesLineHeightMinusOneInDoublePrecision)
{
    // Exact equality, which holds if the same double arithmetic is done. For 11 and 1.4 the result
    // is a rounding error away from 4.4, so the next check allows a few units in the last place,
    // yet a detour through float would be too far off to pass.
    EXPECT_EQ(StudioFont::lineSpacing(11, 1.4), 11 * (1.4 - 1.0));
    EXPECT_DOUBLE_EQ(StudioFont::lineSpacing(11, 1.4), 4.4);
    EXPECT_DOUBLE_EQ(StudioFont::lineSpacing(14, 1.3), 4.2);
    EXPECT_EQ(StudioFont::lineSpacing(10, 1.0), 0.0);
}

// Uses the real fonts folder, so adding or removing a face there means changing these counts and
// the log text.
TEST(StudioFontRegistrationTest, RegistersTheEightFacesOfTheFolder)
{
    Testing::LogCapture log;
    const auto result = StudioFontRegistration::registerFonts({QStringLiteral(CORVANE_FONTS_DIR)});
    EXPECT_EQ(result.found, 8);
    EXPECT_EQ(result.registered, 8);
    EXPECT_TRUE(log.contains(QStringLiteral("registered 8 of 8")));
}

// One bad file must not stop the others from being registered.
TEST(StudioFontRegistrationTest, MissingAndBrokenFilesAreLoggedAndSkipped)
{
    Testing::TempDir dir;
    // Indices 0 to 5 are copied, 6 is left out and 7 is written as plain text, so the test relies
    // on the list having at least eight entries.
    const auto faces = StudioFace::all();
    // Six good faces, one absent, one that is not a font.
    for (std::size_t i = 0; i < 6; ++i)
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(CORVANE_FONTS_DIR "/") + faces[i].fileName, dir.filePath(faces[i].fileName)));
    dir.writeFile(faces[7].fileName, "not a font");

    // Starts capturing after the files are in place, just before the call whose messages are
    // checked.
    Testing::LogCapture log;
    const auto result = StudioFontRegistration::registerFonts({dir.path()});
    // Found counts files that are present, readable as fonts or not: six good and one broken make
    // 7, and the broken one is missing from the registered count.
    EXPECT_EQ(result.found, 7);
    EXPECT_EQ(result.registered, 6);
    // The log names the broken file, so a user can tell which one failed.
    EXPECT_TRUE(log.contains(faces[7].fileName));
    EXPECT_TRUE(log.contains(QStringLiteral("registered 6 of 7")));
}

// A missing folder is reported in the log and returns zero counts instead of failing the call.
TEST(StudioFontRegistrationTest, NoFolderRegistersNothing)
{
    Testing::LogCapture log;
    const auto result = StudioFontRegistration::registerFonts({QStringLiteral("/nonexistent/fonts")});
    EXPECT_EQ(result.found, 0);
    EXPECT_EQ(result.registered, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("No fonts folder")));
}

} // namespace
