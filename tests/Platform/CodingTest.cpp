/*
 * Encodes small fixture types to JSON and decodes them back, comparing the exact text, the key
 * order and the error details. The fixtures cover enumerations stored as strings, records with
 * optional fields and variants stored under one case key, and they nest in one another so that
 * error paths can be checked from the outside. Later tests cover the forms a date can take, the
 * JSON writer, and the parser with its limits on size and depth. Bad input is expected to surface
 * as a DecodingError, whose reason, text and path are then examined.
 */
#include "Platform/ComponentError.h"
#include "Platform/ValueCoding.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace CodingFixture {

enum class Trigger { onAutoExport };
// This form takes bare names, so the raw string is the enumerator's own spelling, "onAutoExport".
CORVANE_RAW_ENUM_NAMES(Trigger, onAutoExport)

enum class Payload { rawNote, noteWithFrontMatter };
// Here a raw string is given for each enumerator, so the stored form can differ from the C++ name.
// Renaming an enumerator leaves the JSON as it was; changing the string does not.
CORVANE_RAW_ENUM(Payload, (rawNote, "rawNote"), (noteWithFrontMatter, "note_with_front_matter"))

struct ActionItem
{
    QUuid id;
    QString text;
    // An empty optional leaves its key out of the JSON. When decoding, a missing key or a null
    // gives an empty optional again.
    std::optional<QString> assigneeName;
    std::optional<QDateTime> dueDate;
    bool done = false;
    bool operator==(const ActionItem &) const = default;
};
// The order of the names is the key order of the encoded object, so moving one changes the exact
// text that the tests below compare.
CORVANE_VALUE_RECORD(ActionItem, id, text, assigneeName, dueDate, done)

struct Counted
{
    qint64 count = 0;
    double ratio = 0;
    // A bad element is reported with its position, as in payloads[1], so a list of enumerations
    // shows how indexes enter the coding path.
    std::vector<Payload> payloads;
    bool operator==(const Counted &) const = default;
};
CORVANE_VALUE_RECORD(Counted, count, ratio, payloads)

struct DiscardStdout
{
    bool operator==(const DiscardStdout &) const = default;
};
// A case without fields still carries an empty object: {"discardStdout":{}}. The value true in its
// place is refused.
CORVANE_PAYLOAD_CASE(DiscardStdout, "discardStdout")
struct AppendToLog
{
    QString filename;
    bool operator==(const AppendToLog &) const = default;
};
// The field name becomes a key inside the case object, giving
// {"appendToLog":{"filename":"run.log"}}.
CORVANE_PAYLOAD_CASE(AppendToLog, "appendToLog", filename)
struct Literal
{
    QString value;
    bool operator==(const Literal &) const = default;
};
// An unlabelled field is stored under "_0" instead of its member name, so
// {"literal":{"value":"v"}} does not decode.
CORVANE_PAYLOAD_CASE_UNLABELLED(Literal, "literal", value)

using Output = std::variant<DiscardStdout, AppendToLog, Literal>;

// Holds a variant and a list of records inside a record, so one round trip passes through the
// three kinds of coding, and a failure inside the variant has an outer field to be reported under.
struct Command
{
    QString name;
    Output output;
    std::vector<Counted> counts;
    bool operator==(const Command &) const = default;
};
CORVANE_VALUE_RECORD(Command, name, output, counts)

} // namespace CodingFixture

using namespace CodingFixture;

TEST(RawEnum, ExactRawValuesOnly)
{
    EXPECT_EQ(enumFromRaw<Payload>("note_with_front_matter"), Payload::noteWithFrontMatter);
    EXPECT_EQ(enumFromRaw<Payload>(QStringLiteral("rawNote")), Payload::rawNote);
    // Matching is on the whole text with its letter case. The C++ spelling noteWithFrontMatter
    // fails because its raw string is different, and a space at either end is not trimmed away.
    for (const char *bad : {"noteWithFrontMatter", "RawNote", "rawnote", "", "rawNote ", " rawNote"})
        EXPECT_FALSE(enumFromRaw<Payload>(bad).has_value()) << bad;
    EXPECT_EQ(rawValue(Payload::noteWithFrontMatter), QStringLiteral("note_with_front_matter"));
    EXPECT_EQ(rawValueUtf8(Trigger::onAutoExport), "onAutoExport");
    const auto cases = allCases<Payload>();
    // ASSERT leaves the test on a wrong size, so the index below cannot read past the end.
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[0], Payload::rawNote);
}

TEST(RawEnum, JsonCodingIsTheRawString)
{
    // The enumeration converts to Json implicitly, and get<Payload>() on the way back uses the
    // same raw strings as enumFromRaw.
    Json json = Payload::noteWithFrontMatter;
    EXPECT_EQ(json.dump(), "\"note_with_front_matter\"");
    EXPECT_EQ(Json("rawNote").get<Payload>(), Payload::rawNote);

    // "RawNote" has the right JSON type but names no case, so the reason is DataCorrupted and the
    // text quotes the value. The number 3 further down has the wrong type altogether and gives
    // TypeMismatch.
    try {
        (void)Json("RawNote").get<Payload>();
        FAIL() << "decoded a raw value in the wrong letter case";
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.reason(), DecodingError::Reason::DataCorrupted);
        EXPECT_NE(std::string(error.what()).find("RawNote"), std::string::npos);
    }
    try {
        (void)Json(3).get<Payload>();
        FAIL() << "decoded a number as a raw enumeration";
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.reason(), DecodingError::Reason::TypeMismatch);
    }
}

TEST(ValueRecord, KeysInDeclarationOrderAndAbsentOptionalsOmitted)
{
    // The id is read from lower case, while the encoded text below has it in upper case. With both
    // optionals empty, three of the five keys are written.
    const ActionItem item{QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")), "Ship it",
                          std::nullopt, std::nullopt, true};
    EXPECT_EQ(encodeJson(item), R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":"Ship it","done":true})");
    EXPECT_EQ(decodeJson<ActionItem>(encodeJson(item)), item);

    ActionItem full = item;
    full.assigneeName = "Ann";
    // One minute past the reference date, so the number expected in the JSON is 60 and not a Unix
    // time.
    full.dueDate = QDateTime::fromSecsSinceEpoch(kReferenceDateUnixSeconds + 60, Qt::UTC);
    const Json json = encodeValue(full);
    // items() walks the object in its stored order. Were the keys sorted, "assigneeName" would
    // come before "id" and the comparison would fail.
    std::vector<std::string> keys;
    for (const auto &[key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "text", "assigneeName", "dueDate", "done"}));
    EXPECT_EQ(json["dueDate"], 60.0); // seconds since the 2001 reference date
    EXPECT_EQ(decodeValue<ActionItem>(json), full);
}

TEST(ValueRecord, DecodingRules)
{
    struct Case
    {
        const char *name;
        const char *json;
        std::optional<DecodingError::Reason> failure; // nullopt: decodes
        // Field name expected somewhere in the full description. It is set on the rows whose
        // failure belongs to one field, and left out where the document as a whole is at fault.
        const char *pathOrKey = "";
    };
    // Null is fine for an optional field, but for a required one it counts as a wrong type, not as
    // a missing key. Unknown keys such as "x" are ignored. There is no loose conversion: 1 does
    // not stand for true, and a UUID in braces is refused although QUuid itself can read that
    // form.
    const Case cases[] = {
        {"null optional and unknown key",
         R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","text":"t","dueDate":null,"x":1,"done":false})", std::nullopt},
        {"missing required key", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":"t"})",
         DecodingError::Reason::KeyNotFound, "done"},
        {"wrong type", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":5,"done":false})",
         DecodingError::Reason::TypeMismatch, "text"},
        {"null for a required key", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":null,"done":false})",
         DecodingError::Reason::TypeMismatch, "text"},
        {"Boolean given as number", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","text":"t","done":1})",
         DecodingError::Reason::TypeMismatch, "done"},
        {"UUID with braces", R"({"id":"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}","text":"t","done":true})",
         DecodingError::Reason::DataCorrupted, "id"},
        {"not an object", R"(["id"])", DecodingError::Reason::TypeMismatch},
        {"not JSON", R"({"id":)", DecodingError::Reason::DataCorrupted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.failure) {
            const auto item = decodeJson<ActionItem>(QByteArrayView(c.json));
            EXPECT_FALSE(item.dueDate.has_value());
            // QUuid prints in lower case whatever the case of the input, so this compares the
            // value and not the spelling.
            EXPECT_EQ(item.id.toString(QUuid::WithoutBraces), QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
            continue;
        }
        try {
            (void)decodeJson<ActionItem>(QByteArrayView(c.json));
            // Unlike FAIL, ADD_FAILURE does not leave the test, so the remaining rows still run.
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.reason(), *c.failure) << error.fullDescription();
            EXPECT_NE(error.fullDescription().find(c.pathOrKey), std::string::npos) << error.fullDescription();
        }
        // The variant that does not throw has to refuse the same input, by returning no value.
        EXPECT_FALSE(tryDecodeJson<ActionItem>(QByteArrayView(c.json)).has_value());
    }
}

TEST(ValueRecord, NumbersAreCheckedStrictly)
{
    // 3.0 has no fractional part and so passes as the integer 3, and the integer 2 is accepted for
    // a double.
    EXPECT_EQ(decodeJson<Counted>(R"({"count":3.0,"ratio":2,"payloads":[]})").count, 3);
    // 3.5 is refused rather than rounded or cut to 3, and on the next line the string "3" is not
    // converted to a number.
    EXPECT_THROW(decodeJson<Counted>(R"({"count":3.5,"ratio":2,"payloads":[]})"), DecodingError);
    EXPECT_THROW(decodeJson<Counted>(R"({"count":"3","ratio":2,"payloads":[]})"), DecodingError);
    // "rawNote" at index 0 decodes and "bogus" at index 1 does not, so the path has to name the
    // second element.
    try {
        (void)decodeJson<Counted>(R"({"count":1,"ratio":1,"payloads":["rawNote","bogus"]})");
        FAIL();
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.codingPathText(), "payloads[1]");
    }
}

TEST(PayloadEnum, EncodesOneCaseKey)
{
    // Wrapping the value in Output makes encodeJson see the variant and not the bare case struct.
    EXPECT_EQ(encodeJson(Output(DiscardStdout{})), R"({"discardStdout":{}})");
    EXPECT_EQ(encodeJson(Output(AppendToLog{"run.log"})), R"({"appendToLog":{"filename":"run.log"}})");
    EXPECT_EQ(encodeJson(Output(Literal{"v"})), R"({"literal":{"_0":"v"}})");
    // The variant sits in the middle of the record, between a string and a list whose element
    // holds a list of its own; the defaulted comparisons then check the whole tree at once.
    const Command command{"c", AppendToLog{"x"}, {Counted{1, 0.5, {Payload::rawNote}}}};
    EXPECT_EQ(decodeJson<Command>(encodeJson(command)), command);
}

TEST(PayloadEnum, DecodingTable)
{
    struct Case
    {
        const char *json;
        std::optional<Output> expected; // nullopt: fails
        // A null pointer means that the row just has to fail with a DecodingError, whatever its
        // text.
        const char *message = nullptr;  // exact description when it fails, if given
    };
    // Only keys that name a case are counted. "other" beside "appendToLog" is ignored, leaving
    // one; {} has none, and two known cases make two. "appendtolog" differs in letter case, so it
    // counts as none too. Inside the case object an extra key is ignored, but a missing filename
    // is an error.
    const Case cases[] = {
        {R"({"appendToLog":{"filename":"a"},"other":1})", Output(AppendToLog{"a"})},
        {R"({"discardStdout":{"extra":true}})", Output(DiscardStdout{})},
        {R"({"literal":{"_0":"v"}})", Output(Literal{"v"})},
        {R"({})", std::nullopt, kInvalidCaseKeyCount},
        {R"({"appendToLog":{"filename":"a"},"discardStdout":{}})", std::nullopt, kInvalidCaseKeyCount},
        {R"({"appendtolog":{"filename":"a"}})", std::nullopt, kInvalidCaseKeyCount},
        {R"({"appendToLog":{}})", std::nullopt},
        {R"({"discardStdout":true})", std::nullopt},
        {R"({"literal":{"value":"v"}})", std::nullopt},
        {R"("discardStdout")", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        if (c.expected) {
            EXPECT_EQ(decodeJson<Output>(QByteArrayView(c.json)), *c.expected);
            continue;
        }
        try {
            (void)decodeJson<Output>(QByteArrayView(c.json));
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &error) {
            if (c.message) {
                // what() returns a character pointer, so the texts are compared with STREQ;
                // EXPECT_EQ would compare addresses.
                EXPECT_STREQ(error.what(), c.message);
                EXPECT_EQ(error.reason(), DecodingError::Reason::TypeMismatch);
            }
        }
    }
}

TEST(PayloadEnum, ErrorInsideARecordKeepsTheExactTextAndAddsThePath)
{
    // The empty "output" object has no case key, so the variant's decoder fails. The record around
    // it adds "output" to the path and leaves what() as it was.
    try {
        (void)decodeJson<Command>(R"({"name":"n","output":{},"counts":[]})");
        FAIL();
    } catch (const DecodingError &error) {
        EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.");
        EXPECT_EQ(error.codingPathText(), "output");
    }
}

TEST(DateCodingForms, RoundTripsAndRejections)
{
    // Half a second past a whole one, to show what the date forms do with a fraction.
    const QDateTime moment = QDateTime::fromString(QStringLiteral("2025-03-04T09:05:00.500Z"), Qt::ISODateWithMs);
    Json object = Json::object();
    encodeDateField(object, "startedAt", moment, DateCoding::Iso8601);
    EXPECT_EQ(object.dump(), R"({"startedAt":"2025-03-04T09:05:00Z"})");

    QDateTime read;
    decodeDateField(object, "startedAt", read, DateCoding::Iso8601);
    // Encoding dropped the .500, so the value read back lies 500 ms before the original moment.
    EXPECT_EQ(read, moment.addMSecs(-500));

    // nlohmann turns a list of pairs that start with a string into an object, so this is
    // {"startedAt": "..."} and not an array.
    const Json withFraction = {{"startedAt", "2025-03-04T09:05:00.5Z"}};
    // The strict form refuses a fraction instead of dropping it; the lenient form on the next line
    // reads it as 500 ms.
    EXPECT_THROW(decodeDateField(withFraction, "startedAt", read, DateCoding::Iso8601), DecodingError);
    decodeDateField(withFraction, "startedAt", read, DateCoding::Iso8601Lenient);
    EXPECT_EQ(read, moment);

    // Starts with a value, so the check shows that a missing key clears the optional instead of
    // leaving the old date in place.
    std::optional<QDateTime> absent = moment;
    decodeDateField(Json::object(), "startedAt", absent, DateCoding::Iso8601);
    EXPECT_FALSE(absent.has_value());

    EXPECT_EQ(
        encodeDate(QDateTime::fromSecsSinceEpoch(kReferenceDateUnixSeconds, Qt::UTC), DateCoding::ReferenceSeconds),
        Json(0.0));
    // 1.25 seconds are 1250 ms. The constant is in seconds, hence the factor of 1000.
    EXPECT_EQ(decodeDate(Json(1.25), DateCoding::ReferenceSeconds).toMSecsSinceEpoch(),
              kReferenceDateUnixSeconds * 1000 + 1250);
}

TEST(LeafCoding, DataAndStringsAndMaps)
{
    // The length is passed because the data begins with a zero byte, which would end a plain C
    // string before its first character.
    EXPECT_EQ(encodeValue(QByteArray("\x00\xff", 2)), Json("AP8="));
    EXPECT_EQ(decodeValue<QByteArray>(Json("AP8=")), QByteArray("\x00\xff", 2));
    // Qt's fromBase64 skips foreign characters by default, so this holds only while the decoder
    // asks for stricter handling or checks the text itself.
    EXPECT_THROW(decodeValue<QByteArray>(Json("*not base64*")), DecodingError);

    const QMap<QString, QString> headers{{"X-Key", "ä"}};
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((decodeValue<QMap<QString, QString>>(encodeValue(headers))), headers);

    const QUuid uuid = QUuid::createUuid();
    EXPECT_EQ(decodeValue<QUuid>(Json(uuid.toString(QUuid::WithoutBraces).toLower().toStdString())), uuid);
}

namespace CodingFixture {
struct Track
{
    QString fileName;
    double durationSeconds = 0;
    // The record names no date form for this field, so it follows the DateCoding handed to the
    // whole call, or the reference-date seconds when none is given.
    QDateTime startedAt;
    bool operator==(const Track &) const = default;
};
CORVANE_VALUE_RECORD(Track, fileName, durationSeconds, startedAt)
} // namespace CodingFixture

TEST(DateCodingForms, ScopeSetsTheFormForPlainDateFields)
{
    const Track track{"a/b.m4a", 6, QDateTime::fromSecsSinceEpoch(1741079100, Qt::UTC)};
    EXPECT_EQ(encodeJson(track, DateCoding::Iso8601),
              R"({"fileName":"a/b.m4a","durationSeconds":6.0,"startedAt":"2025-03-04T09:05:00Z"})");
    // Run after an encode with Iso8601: a setting that outlived that call would give a string here
    // in place of the number.
    EXPECT_EQ(encodeValue(track)["startedAt"], Json(1741079100.0 - kReferenceDateUnixSeconds)); // scope ended
    EXPECT_EQ(decodeJson<Track>(encodeJson(track, DateCoding::Iso8601), DateCoding::Iso8601), track);
    // The form is not detected from the input. Text written with Iso8601 has to be read with
    // Iso8601, as on the line above.
    EXPECT_THROW(decodeJson<Track>(encodeJson(track, DateCoding::Iso8601)), DecodingError); // a string is no number
}

TEST(JsonWriting, PrettySortedAndCompactForms)
{
    Json json = Json::object();
    json["startedAt"] = "2025-03-04T09:05:00Z";
    json["id"] = "X";
    json["sources"] = Json::array({Json{{"startSeconds", 0.0}, {"fileName", "a/b"}}});
    json["empty"] = Json::array();

    // Without options the keys stay in insertion order, and the double 0.0 is written as 0. That
    // differs from encodeJson, which gave "durationSeconds":6.0 for a whole number above.
    EXPECT_EQ(
        writeJson(json),
        R"({"startedAt":"2025-03-04T09:05:00Z","id":"X","sources":[{"startSeconds":0,"fileName":"a/b"}],"empty":[]})");
    // Sorting reaches nested objects as well: "fileName" moves ahead of "startSeconds". The pretty
    // form puts a space on both sides of the colon and keeps an empty array on one line.
    EXPECT_EQ(writeJson(json, {.pretty = true, .sortedKeys = true}),
              "{\n"
              "  \"empty\" : [],\n"
              "  \"id\" : \"X\",\n"
              "  \"sources\" : [\n"
              "    {\n"
              "      \"fileName\" : \"a/b\",\n"
              "      \"startSeconds\" : 0\n"
              "    }\n"
              "  ],\n"
              "  \"startedAt\" : \"2025-03-04T09:05:00Z\"\n"
              "}");
    EXPECT_EQ(writeJson(Json("a/b"), {.escapeSlashes = true}), R"("a\/b")");
    EXPECT_EQ(writeJson(Json(0.25)), "0.25");
    // The 0.0 comes back as the integer 0. The documents still compare equal because nlohmann
    // compares numbers by value across its number types.
    EXPECT_EQ(parseJson(writeJson(json, {.pretty = true})), json);
}

TEST(JsonParsing, RefusesTooDeepOrTooLargeInputBeforeBuildingIt)
{
    // Repeats the opening character and then the closing one, so nested(2, '[', ']') gives [[]].
    const auto nested = [](int levels, char open, char close) {
        return QByteArray(levels, open) + QByteArray(levels, close);
    };
    // Wraps a scalar 65 times, one level over the default limit, to show that objects count
    // towards the depth as arrays do.
    QByteArray deepObject = "0";
    for (int i = 0; i < 65; ++i)
        deepObject = "{\"a\":" + deepObject + "}";

    struct Case
    {
        const char *name;
        QByteArray bytes;
        JsonLimits limits;
        const char *failure; // the start of the error text; none when it parses
    };
    // A scalar has depth 0 and an enclosing array or object adds one, so 64 brackets pass and 65
    // do not. The size counts all bytes, blanks included: "[1,2,3]" is 7 bytes and fits, while one
    // trailing space makes 8. The million unclosed brackets are refused for their depth, not for
    // the missing ends.
    const Case cases[] = {
        {"64 levels", nested(64, '[', ']'), {}, nullptr},
        {"65 levels", nested(65, '[', ']'), {}, "The given data is nested too deeply to read (more than 64 levels)."},
        {"65 levels of objects", deepObject, {}, "The given data is nested too deeply"},
        {"100000 levels", nested(100000, '[', ']'), {}, "The given data is nested too deeply"},
        {"an unclosed bomb", QByteArray(1000000, '['), {}, "The given data is nested too deeply"},
        {"a scalar is depth 0", "7", {.maxDepth = 0}, nullptr},
        {"an array over depth 0", "[]", {.maxDepth = 0}, "The given data is nested too deeply"},
        {"at the size limit", "[1,2,3]", {.maxBytes = 7}, nullptr},
        {"over the size limit",
         "[1,2,3] ",
         {.maxBytes = 7},
         "The given data is too large to read (8 bytes; at most 7)."},
        {"not JSON", "{", {}, kNotValidJsonText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.failure) {
            EXPECT_NO_THROW(parseJson(c.bytes, c.limits));
            continue;
        }
        try {
            parseJson(c.bytes, c.limits);
            ADD_FAILURE() << "parsed";
        } catch (const DecodingError &error) {
            // Size, depth and broken text share one reason, so the rows are told apart by how the
            // message starts.
            EXPECT_EQ(error.reason(), DecodingError::Reason::DataCorrupted);
            EXPECT_TRUE(error.message().startsWith(QLatin1String(c.failure))) << error.what();
        }
    }
    // The typed readers take the same limits.
    EXPECT_FALSE(tryDecodeJson<std::vector<int>>("[1,2]", {.maxBytes = 3}));
    // The same five bytes that were over a limit of 3 are read under the default limits.
    EXPECT_EQ(tryDecodeJson<std::vector<int>>("[1,2]"), (std::vector<int>{1, 2}));
}

// The bounded reader builds the same document as nlohmann's own parser: key
// order as written, and a repeated key keeps its first place with its last
// value, in small objects and in ones large enough to be indexed.
TEST(JsonParsing, BuildsTheSameDocumentAsThePlainParser)
{
    // 7 and 40 have no common factor, so (i * 7) % 40 gives all 40 keys once, in a scattered
    // order: k0, k7, k14 and so on. k39 is first written at i = 17 (119 % 40) and k3 at i = 29
    // (203 % 40).
    QByteArray wide = "{";
    for (int i = 0; i < 40; ++i)
        wide += "\"k" + QByteArray::number((i * 7) % 40) + "\":" + QByteArray::number(i) + ",";
    // Repeats two keys from the middle of the object. They must take the new values but keep their
    // earlier places, and the object given to k39 repeats "z" in the same way.
    wide += "\"k3\":\"again\",\"k39\":{\"z\":1,\"a\":2,\"z\":3}}";
    QByteArray manyObjects = "{";
    for (int i = 0; i < 100; ++i)
        manyObjects += "\"o" + QByteArray::number(i) + "\":{\"id\":" + QByteArray::number(i) + ",\"tags\":[]},";
    // "o0" was the first key and held an object; it stays first and ends up as null.
    manyObjects += "\"o0\":null}";
    // 18446744073709551615 is the largest unsigned 64-bit integer, which a parser going through
    // double would alter.
    const QByteArray documents[] = {
        "{\"b\":1,\"a\":2}",
        "{\"b\":1,\"a\":2,\"b\":3}",
        "[{\"x\":[1,2.5,-3,18446744073709551615,true,null,\"s\\u00e9\"]},{}]",
        wide,
        manyObjects,
        "\"just text\"",
        " 42 ",
    };
    for (const QByteArray &document : documents) {
        // Shortens the trace, as the generated documents run far past 80 bytes.
        SCOPED_TRACE(document.left(80).toStdString());
        const Json bounded = parseJson(document);
        const Json plain = Json::parse(document.begin(), document.end());
        EXPECT_EQ(bounded, plain);
        EXPECT_EQ(bounded.dump(), plain.dump()); // the same key order too
    }
}

// Input refused for its size or depth says so (a reader may treat a document
// too large for it unlike a damaged one); text that is not JSON does not.
TEST(JsonParsing, RefusalsForTheLimitsAreToldApartFromBrokenText)
{
    // The first two rows are valid JSON just over a limit: 7 bytes against 6, and 3 levels against
    // 2. The last two fit the default limits but are broken.
    const struct
    {
        const char *name;
        QByteArray bytes;
        JsonLimits limits;
        bool beyondLimits;
    } cases[] = {
        {"too large", "[1,2,3]", {.maxBytes = 6}, true},
        {"too deep", "[[[]]]", {.maxDepth = 2}, true},
        {"not JSON", "[1,", {}, false},
        {"trailing text", "[1] x", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parseJson(c.bytes, c.limits);
            ADD_FAILURE() << "parsed";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.isBeyondLimits(), c.beyondLimits);
            // nestedIn is applied as an error passes out through an enclosing value, so the flag
            // has to survive it for callers of the typed readers.
            EXPECT_EQ(error.nestedIn("key").isBeyondLimits(), c.beyondLimits);
        }
    }
}

TEST(JsonParsing, DecodingErrorIsAComponentError)
{
    try {
        decodeJson<int>("\"x\"");
        ADD_FAILURE() << "decoded";
    } catch (const CorvaneError &error) {
        EXPECT_EQ(error.domain(), ErrorDomain::storage);
        EXPECT_EQ(error.message(), QStringLiteral("Expected to decode Int but found string instead."));
    }
}
