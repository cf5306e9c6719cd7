/*
 * Pins the stored form of the model types: the raw text of enumerations, the JSON of value
 * records, and JSON kept as bytes inside model properties. Encoding checks compare exact keys or
 * whole byte strings, while decoding checks feed small edits of valid JSON and state for each
 * whether it must still decode. Tests that go through the store save in an inner scope, let that
 * container go, and open the same path again, so the values compared were read from the file and
 * not from live objects. The enumeration and command tests share helpers that supply the expected
 * checks and one sample value.
 */
#include "Platform/Store/StoreTestSupport.h"

#include "Models/ActionItem.h"
#include "Models/AudioSource.h"
#include "Models/ChatRole.h"
#include "Models/Citation.h"
#include "Models/Decision.h"
#include "Models/FindReplaceApplication.h"
#include "Models/FindReplaceScope.h"
#include "Models/LocalAICommandRecord.h"
#include "Models/MeetingPlatform.h"
#include "Models/NotionIntegrationConfig.h"
#include "Models/ProviderConfig.h"
#include "Models/ProviderKind.h"
#include "Models/RecordingSource.h"
#include "Models/SpeakerRole.h"
#include "Models/Transcript.h"
#include "Models/TranscriptStatus.h"
#include "Models/VaultChatMessage.h"
#include "Persistence/ModelContainerFactory.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A whole number of seconds in UTC, so a round trip compares equal even where a stored form keeps
// no fraction of a second.
const QDateTime kAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

// Lists the raw strings in the order allCases yields them, so a comparison with the result checks
// order and count as well as spelling.
template<typename E>
QStringList rawValues()
{
    // Each view is turned into a QString with an explicit length, since a view need not end in a
    // zero byte.
    QStringList result;
    for (const auto value : allCases<E>())
        result.append(QString::fromUtf8(rawValueView(value).data(), qsizetype(rawValueView(value).size())));
    return result;
}

// Checks one enumeration in three passes: the full list, then each raw value through enumFromRaw
// and through JSON, then near misses of that value. The function returns void because ASSERT_TRUE
// needs that; a failed assertion leaves this helper but the calling test goes on with its next
// enumeration.
template<typename E>
void expectStoredEnumeration(const QStringList &expected)
{
    // The expected list is written out by hand in each call, so a case that is added, renamed or
    // moved in the enumeration fails here until the list is changed too.
    EXPECT_EQ(rawValues<E>(), expected);
    for (const auto &raw : expected) {
        const auto value = enumFromRaw<E>(raw);
        // Stops here on an unknown raw value, because the next lines dereference the optional.
        ASSERT_TRUE(value.has_value()) << raw.toStdString();
        // Coded as its raw value, and back.
        EXPECT_EQ(encodeJson(*value), QByteArray("\"") + raw.toUtf8() + "\"");
        EXPECT_EQ(decodeJson<E>(QByteArray("\"") + raw.toUtf8() + "\""), *value);
        // Exact, case-sensitive: any other spelling is no value.
        for (const QString &other :
             {raw.toUpper(), raw.at(0).toUpper() + raw.mid(1), raw + QLatin1Char(' '), QLatin1Char(' ') + raw}) {
            // Upper-casing can give back the same text when a raw value is already in capitals,
            // and that spelling is valid. For "openAI" the four variants are "OPENAI", "OpenAI",
            // "openAI " and " openAI", all different from it, so none is skipped.
            if (other == raw)
                continue;
            // The two ways in report failure differently: enumFromRaw gives an empty optional,
            // while decodeJson throws DecodingError. Both have to refuse the same spellings.
            EXPECT_FALSE(enumFromRaw<E>(other).has_value()) << other.toStdString();
            EXPECT_THROW(decodeJson<E>(QByteArray("\"") + other.toUtf8() + "\""), DecodingError);
        }
    }
    // A null string is no value either; there is no fallback to a first or default case.
    EXPECT_FALSE(enumFromRaw<E>(QString()).has_value());
}

// These strings are what stored rows and JSON contain, so changing one makes data already written
// under the old spelling unreadable as that case.
TEST(StoredEnumerations, AreTheirCaseNamesExactly)
{
    expectStoredEnumeration<RecordingSource>({QStringLiteral("microphone"), QStringLiteral("systemAudio"),
                                              QStringLiteral("imported"), QStringLiteral("dictation"),
                                              QStringLiteral("mixed")});
    expectStoredEnumeration<TranscriptStatus>({QStringLiteral("pending"), QStringLiteral("processing"),
                                               QStringLiteral("complete"), QStringLiteral("failed")});
    expectStoredEnumeration<AudioSource>(
        {QStringLiteral("microphone"), QStringLiteral("systemAudio"), QStringLiteral("unknown")});
    expectStoredEnumeration<SpeakerRole>({QStringLiteral("user"), QStringLiteral("host"), QStringLiteral("guest")});
    expectStoredEnumeration<MeetingPlatform>({QStringLiteral("zoom"), QStringLiteral("teams"), QStringLiteral("webex"),
                                              QStringLiteral("meet"), QStringLiteral("discord"),
                                              QStringLiteral("inPerson"), QStringLiteral("unknown")});
    expectStoredEnumeration<ChatRole>({QStringLiteral("user"), QStringLiteral("assistant")});
    expectStoredEnumeration<FindReplaceScope>({QStringLiteral("allTranscripts"), QStringLiteral("newTranscriptsOnly")});
    expectStoredEnumeration<ProviderKind>(
        {QStringLiteral("anthropic"), QStringLiteral("openAI"), QStringLiteral("google"), QStringLiteral("groq"),
         QStringLiteral("xAI"), QStringLiteral("deepSeek"), QStringLiteral("azureOpenAI"), QStringLiteral("openRouter"),
         QStringLiteral("ollama"), QStringLiteral("lmStudio"), QStringLiteral("custom")});
    // With a single case the list still matters: a second trigger added to the enumeration shows
    // up as a length mismatch.
    expectStoredEnumeration<TriggerEvent>({QStringLiteral("onAutoExport")});
    expectStoredEnumeration<StdinPayload>(
        {QStringLiteral("none"), QStringLiteral("rawNote"), QStringLiteral("noteWithFrontmatter")});
}

// ---------------------------------------------------------------------------
// Value records

QStringList keysOf(const QByteArray &json)
{
    // Keys come out in the iteration order of the parsed document. The callers depend on that
    // being the written order: an alphabetical one would put "assigneeName" before "id" and fail
    // the first comparison below.
    QStringList keys;
    const Json document = parseJson(json);
    for (auto it = document.begin(); it != document.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    return keys;
}

// Covers both ends of the optional fields: one record with everything set and one with both
// optionals empty, sharing the same id.
TEST(ValueRecords, WriteTheirKeysInOrderAndOptionalsOnlyWhenPresent)
{
    const QUuid id = QUuid::createUuid();
    const ActionItem full{id, QStringLiteral("Ship"), QStringLiteral("Bo"), kAt, true};
    const ActionItem bare{id, QStringLiteral("Ship"), std::nullopt, std::nullopt, false};
    EXPECT_EQ(keysOf(encodeJson(full)),
              (QStringList{QStringLiteral("id"), QStringLiteral("text"), QStringLiteral("assigneeName"),
                           QStringLiteral("dueDate"), QStringLiteral("done")}));
    // An empty optional leaves no key behind, not a key with null, so the list shrinks from five
    // names to three.
    EXPECT_EQ(keysOf(encodeJson(bare)),
              (QStringList{QStringLiteral("id"), QStringLiteral("text"), QStringLiteral("done")}));
    EXPECT_EQ(decodeJson<ActionItem>(encodeJson(full)), full);
    // The missing keys must come back as empty optionals for this to equal the record that was
    // encoded.
    EXPECT_EQ(decodeJson<ActionItem>(encodeJson(bare)), bare);

    // The third member is empty here, so just the two required keys are written.
    const Decision decision{id, QStringLiteral("Go"), std::nullopt};
    EXPECT_EQ(keysOf(encodeJson(decision)), (QStringList{QStringLiteral("id"), QStringLiteral("text")}));

    // A citation has no optional part: all six values are written, and the decoding test below
    // shows that all six are required.
    const Citation citation{3,  QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("snip"), QStringLiteral("T"),
                            0.5};
    EXPECT_EQ(keysOf(encodeJson(citation)),
              (QStringList{QStringLiteral("number"), QStringLiteral("segmentID"), QStringLiteral("transcriptID"),
                           QStringLiteral("snippet"), QStringLiteral("transcriptTitle"), QStringLiteral("score")}));
    // The identifier is written under "ruleID" here, not "id" as in the action item and the
    // decision.
    const FindReplaceApplication application{id, QStringLiteral("teh"), QStringLiteral("the"), kAt, 2};
    EXPECT_EQ(keysOf(encodeJson(application)),
              (QStringList{QStringLiteral("ruleID"), QStringLiteral("pattern"), QStringLiteral("replacement"),
                           QStringLiteral("appliedAt"), QStringLiteral("matchCount")}));
    EXPECT_EQ(decodeJson<FindReplaceApplication>(encodeJson(application)), application);
}

TEST(ValueRecords, DecodeWithTheRequiredKeysOnly)
{
    // The quotes are part of the string, so it can be spliced into the JSON text below as a
    // complete value.
    const std::string id = "\"6B29FC40-CA47-1067-B31D-00DD010662DA\"";
    struct Case
    {
        // Printed when a row fails, since all rows share one expectation.
        const char *name;
        std::string json;
        bool decodes;
    };
    // Each row differs from a valid action item in one respect. Leaving out "assigneeName" and
    // "dueDate" is fine, but "done" has no default: a missing or mistyped one makes the whole
    // record fail to decode.
    const Case actionItems[] = {
        {"all keys", "{\"id\":" + id + ",\"text\":\"a\",\"done\":true}", true},
        {"null optionals read as absent", "{\"id\":" + id + ",\"text\":\"a\",\"assigneeName\":null,\"done\":false}",
         true},
        {"unknown keys ignored", "{\"id\":" + id + ",\"text\":\"a\",\"done\":true,\"extra\":1}", true},
        {"lower-case UUID", "{\"id\":\"6b29fc40-ca47-1067-b31d-00dd010662da\",\"text\":\"a\",\"done\":true}", true},
        {"missing done", "{\"id\":" + id + ",\"text\":\"a\"}", false},
        {"done of the wrong type", "{\"id\":" + id + ",\"text\":\"a\",\"done\":\"yes\"}", false},
        {"not a UUID", "{\"id\":\"nope\",\"text\":\"a\",\"done\":true}", false},
        {"not an object", "[]", false},
    };
    for (const auto &c : actionItems)
        EXPECT_EQ(tryDecodeJson<ActionItem>(QByteArray::fromStdString(c.json)).has_value(), c.decodes) << c.name;

    // The closing brace is left off on purpose, so that the checks below can either close the
    // object as it is or append another key first.
    const std::string citation = "{\"number\":1,\"segmentID\":" + id + ",\"transcriptID\":" + id
        + ",\"snippet\":\"s\",\"transcriptTitle\":\"t\",\"score\":0.25";
    EXPECT_TRUE(tryDecodeJson<Citation>(QByteArray::fromStdString(citation + "}")).has_value());
    EXPECT_TRUE(tryDecodeJson<Citation>(QByteArray::fromStdString(citation + ",\"more\":true}")).has_value());
    // Removes one key at a time from a freshly parsed document, so every failure is due to that
    // key alone and not to one erased in an earlier pass.
    for (const char *key : {"number", "segmentID", "transcriptID", "snippet", "transcriptTitle", "score"}) {
        Json json = parseJson(QByteArray::fromStdString(citation + "}"));
        json.erase(key);
        EXPECT_FALSE(tryDecodeJson<Citation>(QByteArray::fromStdString(json.dump())).has_value()) << key;
    }
}

// 0.0 and -0.0 compare equal but have different bit patterns, so a hash taken over the raw bits
// would tell them apart. Equal values must hash alike, or a hashed container could hold both or
// miss one on look-up.
TEST(ValueRecords, CitationScoresOfBothZerosAreEqualAndHashAlike)
{
    const QUuid a = QUuid::createUuid();
    const Citation positive{1, a, a, QStringLiteral("s"), QStringLiteral("t"), 0.0};
    const Citation negative{1, a, a, QStringLiteral("s"), QStringLiteral("t"), -0.0};
    EXPECT_EQ(positive, negative);
    EXPECT_EQ(qHash(positive), qHash(negative));
}

// No citations at all and a list with nothing in it are two different states, and a column that
// stored both the same way would lose the difference.
TEST(ValueRecords, AbsentAndEmptyCitationListsStayDistinctInTheStore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    {
        auto container = openStore(path);
        auto &context = container->mainContext();
        // The citations argument is left out here, which must read back as an empty optional,
        // whereas the next message passes a list of length zero.
        context.insert(VaultChatMessage::make(QUuid::createUuid(), ChatRole::user, QStringLiteral("absent"), kAt));
        // One second later than the first message, so that sorting by createdAt gives a definite
        // order for the index checks after reopening.
        context.insert(VaultChatMessage::make(QUuid::createUuid(), ChatRole::assistant, QStringLiteral("empty"),
                                              kAt.addSecs(1), std::vector<Citation>{}));
        context.save();
    }
    auto container = openStore(path);
    FetchDescriptor<VaultChatMessage> ordered;
    ordered.sortBy = {SortDescriptor<VaultChatMessage>::forward(VaultChatMessage::Keys::createdAt)};
    const auto messages = container->mainContext().fetch(ordered);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_FALSE(messages[0]->citations().has_value());
    // The optional is checked first because the next line dereferences it.
    ASSERT_TRUE(messages[1]->citations().has_value());
    EXPECT_TRUE(messages[1]->citations()->empty());
}

// ---------------------------------------------------------------------------
// JSON kept in Data properties

TEST(JsonInData, ProviderHeadersDecodeAfreshAndBadDataReadsAsAbsent)
{
    // The headers go in as a map through the last argument, and the first two checks read them
    // back decoded.
    auto config = ProviderConfig::make(QUuid::createUuid(), ProviderKind::custom, QStringLiteral("Local"), QString(),
                                       QStringLiteral("m"), QStringLiteral("http://localhost:1234"), std::nullopt, true,
                                       0, std::nullopt, kAt, kAt,
                                       ProviderConfig::Headers{{QStringLiteral("X-Team"), QStringLiteral("blue")}});
    ASSERT_TRUE(config->customHeaders().has_value());
    EXPECT_EQ(config->customHeaders()->value(QStringLiteral("X-Team")), QStringLiteral("blue"));

    // The bytes have to be a JSON object whose values are strings. An empty object qualifies; a
    // number as value, an array, cut-off JSON, bytes that are not UTF-8 and no data at all read as
    // absent.
    const std::pair<std::optional<QByteArray>, bool> cases[] = {
        {QByteArray("{\"A\":\"1\",\"B\":\"2\"}"), true},
        {QByteArray("{}"), true},
        {QByteArray("{\"A\":1}"), false},
        {QByteArray("[\"A\"]"), false},
        {QByteArray("{\"A\":"), false},
        {QByteArray("\xff\xfe"), false},
        {std::nullopt, false},
    };
    for (const auto &[data, decodes] : cases) {
        // The same object is reused for all rows, so a decoded value kept from an earlier row
        // would show: after "{}" has decoded, the row with a number must read as absent at once.
        config->setCustomHeadersData(data);
        EXPECT_EQ(config->customHeaders().has_value(), decodes) << data.value_or("<absent>").toStdString();
        EXPECT_EQ(config->customHeadersData(), data); // reading never rewrites the data
    }
    // No headers, or none at all, are stored as absent, never "{}".
    EXPECT_FALSE(ProviderConfig::encodeCustomHeaders(ProviderConfig::Headers{}).has_value());
    // Absent input and an empty map lead to the same stored state, so encoding does not keep the
    // two apart, unlike the citation lists above.
    EXPECT_FALSE(ProviderConfig::encodeCustomHeaders(std::nullopt).has_value());
}

TEST(JsonInData, NotionPropertyMapOmitsAbsentIdsAndReadsBadDataAsAbsent)
{
    NotionPropertyMap map;
    map.titlePropertyID = QStringLiteral("title");
    // The escape "%3A" is part of the identifier and has to pass through unchanged, without being
    // decoded to a colon.
    map.tagsPropertyID = QStringLiteral("tg%3A");
    auto config = NotionIntegrationConfig::make(QUuid::createUuid(), QStringLiteral("Team"), QStringLiteral("db"),
                                                QStringLiteral("Notes"), map, kAt, kAt);
    ASSERT_TRUE(config->propertyMapData().has_value());
    // Compares whole bytes: the two identifiers that are set appear in this order, and the unset
    // ones leave no key.
    EXPECT_EQ(*config->propertyMapData(), QByteArray("{\"titlePropertyID\":\"title\",\"tagsPropertyID\":\"tg%3A\"}"));
    EXPECT_EQ(config->propertyMap(), map);

    // A change to the data shows on the next read.
    config->setPropertyMapData(QByteArray("{\"titlePropertyID\":\"x\",\"createdPropertyID\":null}"));
    ASSERT_TRUE(config->propertyMap().has_value());
    // The earlier map had "title" here, so "x" shows that the getter decodes the current bytes and
    // not a remembered map.
    EXPECT_EQ(config->propertyMap()->titlePropertyID, QStringLiteral("x"));
    EXPECT_FALSE(config->propertyMap()->createdPropertyID.has_value());

    // The title identifier is required, so an empty object fails just like one with a number in
    // its place or text that is not JSON.
    for (const QByteArray &bad : {QByteArray("{}"), QByteArray("{\"titlePropertyID\":5}"), QByteArray("garbage")}) {
        config->setPropertyMapData(bad);
        EXPECT_FALSE(config->propertyMap().has_value()) << bad.toStdString();
    }
}

// ---------------------------------------------------------------------------
// Local AI commands

LocalAICommand sampleCommand()
{
    // Chooses the variants that carry data: a log file name, a custom directory, and one
    // environment variable of each kind. The trigger event is not set, so the "onAutoExport" in
    // the expected text comes from the default of the struct.
    LocalAICommand command;
    // Given in lower case, while the expected JSON has it in upper case, so the encoder has to
    // settle the case itself.
    command.id = QUuid::fromString(QStringLiteral("6b29fc40-ca47-1067-b31d-00dd010662da"));
    command.name = QStringLiteral("Tag");
    command.executablePath = QStringLiteral("/usr/bin/tagger");
    command.argumentsTemplate = {QStringLiteral("--note"), QStringLiteral("{{path}}")};
    command.outputBehavior = AppendToLog{QStringLiteral("tags.log")};
    command.stdinPayload = StdinPayload::rawNote;
    command.workingDirectory = CustomDirectory{QStringLiteral("/tmp")};
    command.timeoutSeconds = 30;
    command.enabled = true;
    command.environmentVariables = {{QStringLiteral("MODE"), LiteralValue{QStringLiteral("fast")}},
                                    {QStringLiteral("TOKEN"), KeychainReference{QStringLiteral("tagger")}}};
    return command;
}

// Compares the complete text, which fixes key order, the absence of spaces and the shape of each
// variant: an object with one key naming the case, whose value holds the payload.
TEST(LocalAICommandCoding, WritesTheExactCompactForm)
{
    EXPECT_EQ(
        encodeJson(sampleCommand()),
        QByteArray("{\"id\":\"6B29FC40-CA47-1067-B31D-00DD010662DA\",\"name\":\"Tag\","
                   "\"executablePath\":\"/usr/bin/tagger\",\"argumentsTemplate\":[\"--note\",\"{{path}}\"],"
                   "\"triggerEvent\":\"onAutoExport\",\"outputBehavior\":{\"appendToLog\":{\"filename\":\"tags.log\"}},"
                   "\"stdinPayload\":\"rawNote\",\"workingDirectory\":{\"custom\":{\"path\":\"/tmp\"}},"
                   "\"timeoutSeconds\":30,\"enabled\":true,\"environmentVariables\":["
                   "{\"name\":\"MODE\",\"value\":{\"literal\":{\"_0\":\"fast\"}}},"
                   "{\"name\":\"TOKEN\",\"value\":{\"keychainReference\":{\"account\":\"tagger\"}}}]}"));
    // Switches to the variants without data. Such a case still needs an object as its value,
    // written as {}, and an empty variable list is written as [] instead of being dropped.
    LocalAICommand plain = sampleCommand();
    plain.outputBehavior = DiscardStdout{};
    plain.workingDirectory = VaultRootDirectory{};
    plain.environmentVariables.clear();
    const QByteArray json = encodeJson(plain);
    EXPECT_TRUE(json.contains("\"outputBehavior\":{\"discardStdout\":{}}"));
    EXPECT_TRUE(json.contains("\"workingDirectory\":{\"vaultRoot\":{}}"));
    // Matching the end of the text also shows that this list is the last key and that nothing
    // follows it.
    EXPECT_TRUE(json.endsWith("\"environmentVariables\":[]}"));
    EXPECT_EQ(decodeJson<LocalAICommand>(json), plain);
}

TEST(LocalAICommandCoding, DecodesOnlyTheDocumentedShapes)
{
    // Starting from real encoder output keeps each row to a single change, so a refusal can be
    // traced to that change.
    const Json base = parseJson(encodeJson(sampleCommand()));
    struct Case
    {
        const char *name;
        // Changes the document it is given in place; the loop below hands it a copy.
        std::function<void(Json &)> edit;
        bool decodes;
    };
    // For a variant, exactly one known case key must be present and unknown keys beside it are not
    // counted. The sample already has "appendToLog", so adding "somethingElse" still leaves one,
    // while adding "discardStdout" makes two. The environment list may be missing or null, but
    // "enabled" and "timeoutSeconds" may not be missing.
    const Case cases[] = {
        {"as written", [](Json &) {}, true},
        {"no environment key", [](Json &j) { j.erase("environmentVariables"); }, true},
        {"null environment", [](Json &j) { j["environmentVariables"] = nullptr; }, true},
        {"no enabled", [](Json &j) { j.erase("enabled"); }, false},
        {"no timeout", [](Json &j) { j.erase("timeoutSeconds"); }, false},
        {"other trigger", [](Json &j) { j["triggerEvent"] = "onSave"; }, false},
        {"capitalised stdin", [](Json &j) { j["stdinPayload"] = "RawNote"; }, false},
        {"case key plus a non-case key", [](Json &j) { j["outputBehavior"]["somethingElse"] = Json::object(); }, true},
        {"two case keys", [](Json &j) { j["outputBehavior"]["discardStdout"] = Json::object(); }, false},
        {"no case key", [](Json &j) { j["outputBehavior"] = Json::object(); }, false},
        {"payload without filename",
         [](Json &j) {
             // Replaces the whole variant with the case key and an empty payload, so the case is
             // recognised but its required file name is not there.
             j["outputBehavior"] = {{"appendToLog", Json::object()}};
         },
         false},
        {"payload case with extra keys",
         [](Json &j) {
             // A case without data still decodes when its object holds keys it does not know.
             j["outputBehavior"] = {{"discardStdout", {{"x", 1}}}};
         },
         true},
        {"payload case that is no object",
         [](Json &j) {
             // Even a case without data needs an object as its value, so a plain number is
             // refused.
             j["outputBehavior"] = {{"discardStdout", 1}};
         },
         false},
        {"literal under value",
         [](Json &j) {
             // The payload of a literal sits under "_0", so the same text under "value" is not
             // found.
             j["environmentVariables"][0]["value"] = {{"literal", {{"value", "x"}}}};
         },
         false},
    };
    for (const auto &c : cases) {
        // A fresh copy for each row, so that edits do not add up.
        Json json = base;
        c.edit(json);
        EXPECT_EQ(tryDecodeJson<LocalAICommand>(QByteArray::fromStdString(json.dump())).has_value(), c.decodes)
            << c.name;
    }
    // Repeats the two-key row with the throwing decoder, because the table sees just success or
    // failure and not the message.
    Json twoKeys = base;
    twoKeys["outputBehavior"]["discardStdout"] = Json::object();
    try {
        decodeJson<LocalAICommand>(QByteArray::fromStdString(twoKeys.dump()));
        // Reached when nothing was thrown, which must count as a failure and not pass silently.
        FAIL();
    } catch (const DecodingError &error) {
        EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.");
    }
}

// The record holds the command as JSON bytes and decodes them on request, so one unreadable
// payload must neither stop the save or the fetch nor affect its neighbour.
TEST(LocalAICommandRecord, StoresTheCommandAndReadsItBackAfreshOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    LocalAICommand command = sampleCommand();
    {
        auto container = openStore(path);
        auto record = LocalAICommandRecord::make(command, 4);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->id(), command.id);
        EXPECT_EQ(record->orderIndex(), 4);
        container->mainContext().insert(record);
        // This overload takes an identifier and raw bytes instead of a command, which lets a
        // cut-off payload reach the store. Order index 5 puts it after the good record at 4.
        auto broken = LocalAICommandRecord::make(QUuid::createUuid(), QByteArray("{\"id\":"), 5);
        container->mainContext().insert(broken);
        container->mainContext().save();
    }
    auto container = openStore(path);
    FetchDescriptor<LocalAICommandRecord> ordered;
    // The checks below go by position, so the fetch is sorted by order index.
    ordered.sortBy = {SortDescriptor<LocalAICommandRecord>::forward(LocalAICommandRecord::Keys::orderIndex)};
    const auto records = container->mainContext().fetch(ordered);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->command(), command);
    EXPECT_FALSE(records[1]->command().has_value());
    EXPECT_EQ(records[1]->payload(), QByteArray("{\"id\":")); // left as it was

    // update(command:) rewrites payload, id and updatedAt, keeps order and creation.
    const QDateTime created = records[0]->createdAt();
    // Gives the command a new identifier as well as a new name, to show that the record takes over
    // the identifier of the command.
    LocalAICommand changed = command;
    changed.id = QUuid::createUuid();
    changed.name = QStringLiteral("Renamed");
    EXPECT_TRUE(records[0]->update(changed));
    EXPECT_EQ(records[0]->id(), changed.id);
    EXPECT_EQ(records[0]->command()->name, QStringLiteral("Renamed"));
    EXPECT_EQ(records[0]->orderIndex(), 4);
    EXPECT_EQ(records[0]->createdAt(), created);
}

TEST(TranscriptInsights, ListsOfValueRecordsRoundTripThroughTheStore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    // The second pattern contains backslashes, which need escaping in JSON and have to come back
    // as single ones.
    const std::vector<FindReplaceApplication> log = {
        {QUuid::createUuid(), QStringLiteral("teh"), QStringLiteral("the"), kAt, 3},
        {QUuid::createUuid(), QStringLiteral("\\bok\\b"), QStringLiteral("OK"), kAt, 1}};
    {
        auto container = openStore(path);
        // The last argument is an empty list and not left out, which the highlights check after
        // reopening depends on.
        auto transcript = Transcript::make(QUuid::createUuid(), kAt, QStringLiteral("en"), QStringLiteral("m"),
                                           TranscriptStatus::complete, QStringLiteral("[Demo] summary"), QStringList{});
        transcript->setFindReplaceAuditLog(log);
        container->mainContext().insert(transcript);
        container->mainContext().save();
    }
    auto container = openStore(path);
    // One transcript was saved, so the first element is that one; taking the front of an empty
    // result would be undefined.
    const auto transcript = container->mainContext().fetch<Transcript>().front();
    EXPECT_EQ(transcript->findReplaceAuditLog(), log);
    ASSERT_TRUE(transcript->highlights().has_value()); // empty, not absent
    EXPECT_TRUE(transcript->highlights()->isEmpty());
    EXPECT_EQ(transcript->summary(), QStringLiteral("[Demo] summary")); // stored as it is
}

} // namespace
