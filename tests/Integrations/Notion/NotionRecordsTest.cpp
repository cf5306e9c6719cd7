/*
 * Checks the JSON mapping of the Notion records in both directions, and the cutting of long text
 * into rich text runs. Decoding tests feed literal JSON to decodeJson and compare whole records or
 * single members with what they should hold. Writing tests compare parsed JSON values, so the
 * spacing of the expected strings plays no part. The tests share no state and need no server.
 */
#include "Integrations/Notion/NotionBlock.h"
#include "Integrations/Notion/NotionDatabase.h"
#include "Integrations/Notion/NotionDatabaseQueryResult.h"
#include "Integrations/Notion/NotionFilter.h"
#include "Integrations/Notion/NotionPage.h"
#include "Integrations/Notion/NotionPropertyValue.h"
#include "Integrations/Notion/NotionRichText.h"
#include "Integrations/Notion/NotionUser.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Corvane;

TEST(NotionRecords, AnswersDecodeWithTheirOptionalMembers)
{
    // The unknown key extra is ignored. An owner with nothing in it still gives a BotInfo that is
    // present and equal to a default one, not nullopt.
    const auto user = decodeJson<NotionUser>(R"({"id":"u","bot":{"owner":{}},"extra":1})");
    EXPECT_EQ(user, (NotionUser{QStringLiteral("u"), std::nullopt, std::nullopt, NotionUser::BotInfo{}}));

    const auto page = decodeJson<NotionPage>(R"({"id":"p","url":null,"archived":null})");
    EXPECT_EQ(page, (NotionPage{QStringLiteral("p"), std::nullopt, std::nullopt}));

    // Property A lacks the rich_text key and B has it as null. Both must read as nullopt.
    const auto row = decodeJson<NotionDatabaseQueryResult>(
        R"({"id":"r","properties":{"A":{"id":"a","type":"number","number":3},"B":{"id":"b","type":"rich_text","rich_text":null}}})");
    EXPECT_EQ(row.properties.value(QStringLiteral("A")).richText, std::nullopt);
    EXPECT_EQ(row.properties.value(QStringLiteral("B")).richText, std::nullopt);

    const auto untitled = decodeJson<NotionDatabase>(R"({"id":"d","title":[],"properties":{}})");
    EXPECT_EQ(untitled.displayTitle(), QString());
    const auto titled = decodeJson<NotionDatabase>(
        R"({"id":"d","title":[{"plain_text":"One"},{"plain_text":"Two"}],"properties":{}})");
    // The first run alone makes the title, so this is One and not OneTwo.
    EXPECT_EQ(titled.displayTitle(), QStringLiteral("One"));

    // A required key missing anywhere fails the whole record.
    EXPECT_THROW(decodeJson<NotionDatabase>(R"({"id":"d","title":[],"properties":{"P":{"id":"p","type":"title"}}})"),
                 DecodingError);
    EXPECT_THROW(decodeJson<NotionUser>(R"({"name":"no id"})"), DecodingError);
}

TEST(NotionRecords, WrittenValuesTakeTheServiceShapes)
{
    using J = Json;
    // The 750 ms are dropped, not rounded: 14:05:09.750 is written as 14:05:09Z.
    const QDateTime fractional(QDate(2025, 3, 7), QTime(14, 5, 9, 750), Qt::UTC);
    // Empty text still writes one run with empty content, while an empty multi-select writes an
    // empty array.
    const std::vector<std::pair<NotionPropertyValue, const char *>> cases = {
        {{NotionPropertyValue::Title{QStringLiteral("T")}}, R"({"title":[{"text":{"content":"T"}}]})"},
        {{NotionPropertyValue::RichText{QString()}}, R"({"rich_text":[{"text":{"content":""}}]})"},
        {{NotionPropertyValue::Number{42.5}}, R"({"number":42.5})"},
        {{NotionPropertyValue::Date{fractional}}, R"({"date":{"start":"2025-03-07T14:05:09Z"}})"},
        {{NotionPropertyValue::Select{QStringLiteral("en")}}, R"({"select":{"name":"en"}})"},
        {{NotionPropertyValue::MultiSelect{}}, R"({"multi_select":[]})"},
    };
    for (const auto &[value, json] : cases)
        EXPECT_EQ(value.toJson(), J::parse(json)) << json;

    EXPECT_EQ(
        NotionBlock::heading2(QStringLiteral("H")).toJson(),
        J::parse(R"({"object":"block","type":"heading_2","heading_2":{"rich_text":[{"text":{"content":"H"}}]}})"));
    EXPECT_EQ((NotionFilter{QStringLiteral("cid"), std::nullopt}).toJson(),
              J::parse(R"({"property":"cid","rich_text":{"equals":null}})"));
}

TEST(NotionRecords, RichTextRunsNeverSplitACharacter)
{
    // Four bytes in UTF-8 but two QChars, so the text is 1999 + 2 + 1 = 2002 QChars long. A plain
    // cut at 2000 would fall between the two surrogates; the first run has to stop at 1999 and
    // leave the pair whole for the second.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString text = QString(1999, u'a') + emoji + QStringLiteral("b");
    const QStringList runs = NotionRichText::runs(text);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].size(), 1999);
    EXPECT_EQ(runs[1], emoji + QStringLiteral("b"));
    // 4000 is exactly two full runs of 2000, with no empty third one.
    EXPECT_EQ(NotionRichText::runs(QString(4000, u'x')).size(), 2);
    EXPECT_EQ(NotionRichText::runs(QString()), QStringList{QString()});
}
