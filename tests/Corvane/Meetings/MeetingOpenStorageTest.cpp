// The stored text of an open meeting: what decodes, what is none, and that
// only a failed decode of a non-empty text is logged.
#include "Corvane/Meetings/MeetingOpenStorage.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

TEST(MeetingOpenStorage, EncodedIdentifiersDecodeBack)
{
    const PersistentIdentifier id{QStringLiteral("9A0E-store"), QStringLiteral("Meeting"), 42};
    const QString text = MeetingOpenStorage::encode(id);
    // The text is compared character for character, so key order and the absence of spaces belong
    // to the stored form. A round trip alone would still pass if encode and decode changed
    // together, and texts already stored would then stop decoding.
    EXPECT_EQ(text, QStringLiteral(R"({"storeIdentifier":"9A0E-store","entityName":"Meeting","rowId":42})"));
    EXPECT_EQ(MeetingOpenStorage::decode(text), id);
}

TEST(MeetingOpenStorage, AnythingElseIsNone)
{
    struct Row
    {
        const char *name;
        QString text;
        bool logged;
    };
    // The last row is valid JSON of the wrong shape, and the row with "1" in quotes shows that a
    // text is not converted to a number.
    const std::vector<Row> cases{
        {"empty", QString(), false},
        {"not JSON", QStringLiteral("Meeting 42"), true},
        {"a key missing", QStringLiteral(R"({"storeIdentifier":"s","rowId":1})"), true},
        {"row id as text", QStringLiteral(R"({"storeIdentifier":"s","entityName":"Meeting","rowId":"1"})"), true},
        {"a temporary identity", QStringLiteral(R"({"storeIdentifier":"","entityName":"Meeting","rowId":-3})"), true},
        {"nested too deep", QStringLiteral(R"({"storeIdentifier":{"a":{"b":1}},"entityName":"M","rowId":1})"), true},
        {"an array", QStringLiteral("[1,2,3]"), true},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        LogCapture log(LogCapture::Reveal::everything);
        EXPECT_EQ(MeetingOpenStorage::decode(row.text), std::nullopt);
        // The count is exact: a decode that logs the same failure twice fails here too, and the
        // empty text must log no such line.
        EXPECT_EQ(log.linesContaining(QStringLiteral("Failed to decode PersistentIdentifier")).size(),
                  row.logged ? 1 : 0);
    }
}
