/*
 * Fixes the parts of the export model that other code and saved files depend on: the names and
 * extensions of the formats, the JSON form of the record, its equality and the write error. The
 * record tests start from the "empty" and "meeting" fixtures and encode, decode or change them.
 * Much of the checking is about absent against empty values, which have to stay distinct in JSON
 * and in comparisons.
 */
#include "Export/ExportFormat.h"
#include "Export/ExporterError.h"
#include "Export/TranscriptExportDTO.h"
#include "ExportTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Corvane;

TEST(ExportFormat, RawValuesExtensionsAndFileNames)
{
    struct Row
    {
        ExportFormat format;
        const char *raw;
        const char *extension;
        const char *fileNameExtension;
    };
    // The two extension functions differ only for logseq and roam, which have no extension of
    // their own but are still written as md and json files. Notion and webhook have neither.
    const Row rows[] = {
        {ExportFormat::markdown, "markdown", "md", "md"}, {ExportFormat::srt, "srt", "srt", "srt"},
        {ExportFormat::vtt, "vtt", "vtt", "vtt"},         {ExportFormat::plainText, "plainText", "txt", "txt"},
        {ExportFormat::json, "json", "json", "json"},     {ExportFormat::csv, "csv", "csv", "csv"},
        {ExportFormat::html, "html", "html", "html"},     {ExportFormat::pdf, "pdf", "pdf", "pdf"},
        {ExportFormat::docx, "docx", "docx", "docx"},     {ExportFormat::notion, "notion", "", ""},
        {ExportFormat::logseq, "logseq", "", "md"},       {ExportFormat::roam, "roam", "", "json"},
        {ExportFormat::webhook, "webhook", "", ""},
    };
    const auto all = allCases<ExportFormat>();
    // Has to hold before the loop, which uses one index for both lists. A new format stops the
    // test here until it gets a row in the right place.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(all[i], row.format); // declaration order
        EXPECT_EQ(rawValue(row.format), QLatin1String(row.raw));
        EXPECT_EQ(enumFromRaw<ExportFormat>(QString::fromLatin1(row.raw)), row.format);
        EXPECT_EQ(ExportFormats::fileExtension(row.format), QLatin1String(row.extension));
        EXPECT_EQ(ExportFormats::fileNameExtension(row.format), QLatin1String(row.fileNameExtension));
    }
    // Matching is exact: capitals and a leading space are refused, and so is "txt", which is an
    // extension while the raw value is "plainText".
    for (const char *bad : {"Markdown", "txt", "", " markdown"})
        EXPECT_FALSE(enumFromRaw<ExportFormat>(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(ExportFormat, JsonAcceptsOnlyRawValues)
{
    EXPECT_EQ(Json(ExportFormat::plainText).dump(), "\"plainText\"");
    EXPECT_EQ(Json("logseq").get<ExportFormat>(), ExportFormat::logseq);
    // An unknown name throws when it comes from JSON, whereas enumFromRaw returns no value.
    EXPECT_THROW(Json("PDF").get<ExportFormat>(), DecodingError);
}

TEST(ExportRecord, AbsentOptionalsAreOmittedAndEmptyListsKept)
{
    TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("empty"));
    const Json encoded = Json::parse(record.toJson().toStdString());
    std::vector<std::string> keys;
    // Keys are collected in the order in which they were written, and the comparison below is
    // sensitive to that order. Moving a field in the output fails the test even if the content is
    // the same.
    for (const auto &item : encoded.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"title", "createdAt", "language", "modelName", "source", "speakers", "segments",
                                        "id", "durationSeconds", "tags"}));

    record.actionItems = QList<ActionItemExportDTO>{};
    const Json withEmpty = Json::parse(record.toJson().toStdString());
    EXPECT_TRUE(withEmpty.at("actionItems").is_array());
    EXPECT_TRUE(withEmpty.at("actionItems").empty());
}

TEST(ExportRecord, RoundTripsEveryField)
{
    const TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("meeting"));
    // These checks make sure that the fixture really has a segment without a speaker and an item
    // with a due date. Otherwise the round trip could pass without covering them.
    ASSERT_EQ(record.segments.size(), 7);
    EXPECT_FALSE(record.segments[5].speakerName.has_value());
    ASSERT_TRUE(record.actionItems.has_value());
    EXPECT_EQ(*record.actionItems->at(0).dueDate,
              QDateTime::fromString(QStringLiteral("2025-03-05T12:00:00Z"), Qt::ISODate));
    const TranscriptExportDTO decoded = TranscriptExportDTO::fromJson(record.toJson());
    EXPECT_EQ(decoded, record);
    // Nested keys follow field order too.
    EXPECT_TRUE(record.toJson().contains(
        R"({"startSeconds":12.5,"endSeconds":14.5,"text":"Hi, everyone.","speakerName":"Alice"})"));
}

TEST(ExportRecord, DecodingRejectsBrokenInputWithAClearError)
{
    struct Case
    {
        const char *name;
        QByteArray json;
        const char *mentions;
    };
    const QByteArray good = ExportTest::readFile(ExportTest::fixturePath(QStringLiteral("empty.json")));
    // Each broken input is the valid text with one replacement, made on a copy because replace()
    // changes the array in place. If the fixture's spacing changes, the replacement finds nothing,
    // decoding succeeds and the case fails as "decoded".
    const Case cases[] = {
        {"not JSON", "{\"title\": ", "JSON"},
        {"missing key", QByteArray(good).replace("\"language\": \"\",", ""), "language"},
        {"wrong type", QByteArray(good).replace("\"durationSeconds\": 0", "\"durationSeconds\": \"0\""),
         "durationSeconds"},
        {"bad uuid", QByteArray(good).replace("00000000-0000-0000-0000-000000000000", "not-a-uuid"), "UUID"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            TranscriptExportDTO::fromJson(c.json);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &error) {
            // The message must name the key or type at fault. Only DecodingError is caught, so an
            // error of another type also fails the test.
            EXPECT_NE(error.fullDescription().find(c.mentions), std::string::npos) << error.fullDescription();
        }
    }
    // Unknown keys and a null optional are fine.
    const QByteArray tolerant = QByteArray(good).replace("\"tags\": []",
                                                         "\"tags\": [], \"extra\": 1, \"summary\": null");
    EXPECT_FALSE(TranscriptExportDTO::fromJson(tolerant).summary.has_value());
}

TEST(ExportRecord, EqualityRules)
{
    const TranscriptExportDTO base = ExportTest::fixture(QStringLiteral("meeting"));

    TranscriptExportDTO composed = base;
    // Five code units here against four in the precomposed form. Equality therefore goes by
    // canonical equivalence and not by comparing code units.
    composed.title = QStringLiteral("Cafe\u0301"); // e + combining acute
    TranscriptExportDTO precomposed = base;
    precomposed.title = QStringLiteral("Caf\u00e9");
    EXPECT_EQ(composed, precomposed);

    TranscriptExportDTO nan = base;
    // NaN is unequal to itself, so a record containing one does not even equal itself.
    nan.segments[0].startSeconds = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(nan == nan);

    // A missing speaker and one with an empty name are different values, just as a missing list
    // differs from an empty one below.
    SegmentExportDTO absentSpeaker{1, 2, QStringLiteral("x"), std::nullopt};
    SegmentExportDTO emptySpeaker{1, 2, QStringLiteral("x"), QString()};
    EXPECT_FALSE(absentSpeaker == emptySpeaker);

    TranscriptExportDTO absentItems = base;
    absentItems.actionItems.reset();
    TranscriptExportDTO emptyItems = base;
    emptyItems.actionItems = QList<ActionItemExportDTO>{};
    EXPECT_FALSE(absentItems == emptyItems);
}

TEST(ExporterError, CarriesItsMessageAndComparesByIt)
{
    const ExporterError a = ExporterError::writeFailed(QStringLiteral("disk full"));
    EXPECT_EQ(a, ExporterError::writeFailed(QStringLiteral("disk full")));
    // Both errors have the same code, so it is the message that makes them unequal.
    EXPECT_FALSE(a == ExporterError::writeFailed(QStringLiteral("no permission")));
    EXPECT_EQ(a.code(), ExporterErrorCode::writeFailed);
    EXPECT_EQ(a.domain(), ErrorDomain::export_);
    // The text comes back exactly as given, with no prefix or code added.
    EXPECT_STREQ(a.what(), "disk full");
}
