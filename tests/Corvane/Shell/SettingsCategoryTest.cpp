// The settings window's categories: raw values read back exactly, the
// sidebar's five sections with the hidden categories left out and watched
// folders only while its flag is on.
#include "Corvane/AppState/SettingsCategory.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// Keeps the order of the input, so comparing two of these lists checks which categories are
// present and where they stand, and a failure prints readable names instead of enum numbers.
QStringList raws(const std::vector<SettingsCategory> &categories)
{
    QStringList list;
    for (SettingsCategory category : categories)
        list << SettingsCategories::rawValue(category);
    return list;
}

} // namespace

TEST(SettingsCategory, OnlyTheExactRawValueNamesACategory)
{
    struct Row
    {
        QString raw;
        std::optional<SettingsCategory> expected;
    };
    // The raw value is not the same as the enumerator's name: "export" gives exportFolder, while
    // "exportFolder" itself gives nothing. Matching is exact, so a capital letter or a leading
    // space is enough to get nullopt; the text is neither trimmed nor case folded.
    const std::vector<Row> rows{
        {QStringLiteral("general"), SettingsCategory::general},
        {QStringLiteral("export"), SettingsCategory::exportFolder},
        {QStringLiteral("findReplace"), SettingsCategory::findReplace},
        {QStringLiteral("roadmap"), SettingsCategory::roadmap},
        {QStringLiteral("General"), std::nullopt},
        {QStringLiteral(" general"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("exportFolder"), std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(SettingsCategories::fromRawValue(row.raw), row.expected) << row.raw.toStdString();
}

TEST(SettingsCategory, EveryCategoryRoundTripsWithItsTitleKey)
{
    // A fixed count, so adding or removing a category fails here until the number is changed on
    // purpose.
    ASSERT_EQ(SettingsCategories::all().size(), 24u);
    for (SettingsCategory category : SettingsCategories::all()) {
        const QString raw = SettingsCategories::rawValue(category);
        EXPECT_EQ(SettingsCategories::fromRawValue(raw), category);
        // The key carries the raw value, not the enumerator's name: exportFolder has to give
        // settings.category.export.
        EXPECT_EQ(QString::fromLatin1(SettingsCategories::titleKey(category)),
                  QStringLiteral("settings.category.") + raw);
        EXPECT_FALSE(SettingsCategories::systemImage(category).isEmpty()) << raw.toStdString();
    }
    EXPECT_EQ(SettingsCategories::systemImage(SettingsCategory::roadmap), QStringLiteral("map"));
    EXPECT_EQ(SettingsCategories::systemImage(SettingsCategory::about), QStringLiteral("info.circle"));
}

TEST(SettingsCategory, TheSidebarHasFiveSectionsAndListsWatchedFoldersOnlyWithItsFlag)
{
    // The flag adds one entry, watchedFolders, between general and recordMeetings; the order of
    // the others stays the same.
    const QStringList top{QStringLiteral("general"), QStringLiteral("recordMeetings"), QStringLiteral("shortcuts")};
    const QStringList topWithFlag{QStringLiteral("general"), QStringLiteral("watchedFolders"),
                                  QStringLiteral("recordMeetings"), QStringLiteral("shortcuts")};
    // The four sections after the top one, in sidebar order. They are compared under both flag
    // values, so the flag must not touch them.
    const QList<QStringList> rest{
        {QStringLiteral("microphone"), QStringLiteral("liveCaptions"), QStringLiteral("dictation")},
        {QStringLiteral("localModels"), QStringLiteral("cloudModels"), QStringLiteral("customVocabulary"),
         QStringLiteral("translation"), QStringLiteral("ignoredSegments"), QStringLiteral("findReplace"),
         QStringLiteral("export"), QStringLiteral("integrations")},
        {QStringLiteral("services"), QStringLiteral("prompts"), QStringLiteral("search")},
        {QStringLiteral("advanced"), QStringLiteral("privacy"), QStringLiteral("about")},
    };
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag ? "flag on" : "flag off");
        const auto sections = SettingsCategories::sidebarSections(flag);
        // An assertion that ends the test, because the lines below index sections 0 to 4 directly.
        ASSERT_EQ(sections.size(), 5u);
        EXPECT_EQ(sections[0].first, SettingsSection::top);
        EXPECT_EQ(sections[1].first, SettingsSection::audioVideo);
        EXPECT_EQ(sections[2].first, SettingsSection::transcription);
        EXPECT_EQ(sections[3].first, SettingsSection::ai);
        EXPECT_EQ(sections[4].first, SettingsSection::bottom);
        EXPECT_EQ(raws(sections[0].second), flag ? topWithFlag : top);
        // The top section is checked on its own above, so entry i of rest belongs to section i +
        // 1: the last entry, i = 3, is compared with sections[4].
        for (int i = 0; i < rest.size(); ++i)
            EXPECT_EQ(raws(sections[size_t(i) + 1].second), rest[i]);
        for (const auto &[section, categories] : sections) {
            for (SettingsCategory category : categories)
                EXPECT_FALSE(SettingsCategories::isHidden(category));
        }
    }
}

TEST(SettingsCategory, OnlyTheMiddleSectionsHaveHeaders)
{
    // A section without a header gives a null pointer, not an empty string, so a caller has to
    // test for null before making text of it.
    EXPECT_EQ(SettingsCategories::sectionTitleKey(SettingsSection::top), nullptr);
    EXPECT_EQ(SettingsCategories::sectionTitleKey(SettingsSection::bottom), nullptr);
    // Compares the characters; EXPECT_EQ on two const char pointers would compare addresses.
    EXPECT_STREQ(SettingsCategories::sectionTitleKey(SettingsSection::audioVideo), "settings.section.audioVideo");
    EXPECT_STREQ(SettingsCategories::sectionTitleKey(SettingsSection::transcription), "settings.section.transcription");
    EXPECT_STREQ(SettingsCategories::sectionTitleKey(SettingsSection::ai), "settings.section.ai");
}
