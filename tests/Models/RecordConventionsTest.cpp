/*
 * Checks the current schema and the record classes built on it against a hand-written table. The
 * table gives each record class its properties in declaration order, with the kind of default each
 * one declares; one parameterised test per class walks the table and the schema side by side, and
 * plain tests compare the class count and the relationships. The remaining tests build records
 * directly and check what construction fills in, what equality and hashing follow, and what
 * happens when backing data is replaced. The table is the shared fixture of the schema tests, so a
 * change to a property's name, position or default has to be made there as well.
 */
#include "Platform/Store/StoreTestSupport.h"

#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Models/VocabularyTerm.h"
#include "Persistence/ModelContainerFactory.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// What a schema entry declares as its default.
enum class Default { none, freshUuid, now, value, relationship };

// The kind decides which checks run. Default::none says that the property declares no default at
// all, while Default::value with an empty value says that it declares one and that this default is
// stored as null.
struct Entry
{
    QString name;
    Default kind;
    // Compared only for Default::value. The other kinds leave it at monostate, because their
    // defaults either don't exist or differ from one evaluation to the next.
    SqlValue value = std::monostate{};
};

// Expects hasDefault() to be false, so a caller has no declared default to fall back on. Compare
// absent(), where a default exists and is null.
Entry none(const char *name)
{
    return {QString::fromLatin1(name), Default::none};
}
Entry uuid(const char *name)
{
    return {QString::fromLatin1(name), Default::freshUuid};
}
Entry now(const char *name)
{
    return {QString::fromLatin1(name), Default::now};
}
Entry rel(const char *name)
{
    return {QString::fromLatin1(name), Default::relationship};
}
// Expects hasDefault() to be true and the default to encode as monostate. Swapping this with
// none() in the table fails the hasDefault() check even though neither carries a visible value.
Entry absent(const char *name)
{
    return {QString::fromLatin1(name), Default::value, std::monostate{}};
}
// Takes the stored form, so a property with an enum type is listed by its raw text: "microphone"
// for a Recording's source, not RecordingSource::microphone.
Entry text(const char *name, const char *value = "")
{
    return {QString::fromLatin1(name), Default::value, QString::fromLatin1(value)};
}
// Booleans are compared as the integers they are stored as, so false is qint64 0 and true is
// qint64 1. The cast matters because variant equality needs the same alternative on both sides,
// not just an equal number.
Entry flag(const char *name, bool value)
{
    return {QString::fromLatin1(name), Default::value, qint64(value ? 1 : 0)};
}
Entry integer(const char *name)
{
    return {QString::fromLatin1(name), Default::value, qint64(0)};
}
// The literal has to be a double: 0.0 and qint64 0 are different alternatives of SqlValue and
// would compare unequal.
Entry real(const char *name)
{
    return {QString::fromLatin1(name), Default::value, 0.0};
}
// An empty blob, which is a different alternative from the monostate of absent(); a property that
// defaulted to null would not match it.
Entry bytes(const char *name)
{
    return {QString::fromLatin1(name), Default::value, QByteArray("")};
}
// Encodes the empty list with the same ValueTraits coder that list values use, so the table
// doesn't repeat the stored form of a list.
Entry emptyList(const char *name)
{
    return {QString::fromLatin1(name), Default::value, ValueTraits<QStringList>::toSql(QStringList())};
}

// Every record class of the current schema: its attribute names in
// declaration order and the default each schema entry declares.
const std::map<QString, std::vector<Entry>> &expectedSchema()
{
    // Built once, on the first call, and then handed out by reference to the instantiation, the
    // per-class test and the count check. The map sorts by class name, so the tests run in that
    // order and not in the order written here; the vectors keep the order of declaration, which is
    // what gets compared.
    static const std::map<QString, std::vector<Entry>> schema = {
        {QStringLiteral("Recording"),
         {uuid("id"), now("createdAt"), real("durationSeconds"), none("audioFileURL"), text("source", "microphone"),
          text("title"), none("deletedAt"), none("waveformPeaks"), none("videoFileURL"), none("mixedSidecarFileName"),
          flag("transcriptionPending", false), rel("transcript"), rel("meeting"), rel("takes"), rel("markers"),
          rel("notes")}},
        {QStringLiteral("Transcript"),
         {uuid("id"),
          now("createdAt"),
          text("language"),
          text("modelName"),
          text("status", "pending"),
          absent("summary"),
          absent("highlights"),
          absent("actionItems"),
          absent("decisions"),
          absent("summaryPromptID"),
          absent("engineProvider"),
          absent("summaryProviderConfigID"),
          absent("parentTranscriptID"),
          absent("targetLanguage"),
          absent("chatProviderConfigID"),
          absent("findReplaceAuditLog"),
          real("startTimestampOffset"),
          rel("recording"),
          rel("segments"),
          rel("chatMessages")}},
        {QStringLiteral("Segment"),
         {uuid("id"), real("startSeconds"), real("endSeconds"), text("text"), flag("isStarred", false),
          flag("isFavorite", false), flag("isIgnored", false), rel("transcript"), rel("speaker"), absent("audioSource"),
          absent("isLive")}},
        {QStringLiteral("Speaker"),
         {uuid("id"), text("name"), text("color"), text("avatarSymbol"), absent("fingerprint"),
          absent("contactIdentifier"), absent("role"), rel("segments")}},
        {QStringLiteral("Take"),
         {uuid("id"), integer("index"), real("startOffsetSeconds"), real("durationSeconds"), rel("recording")}},
        {QStringLiteral("Marker"), {uuid("id"), real("timecodeSeconds"), text("label"), rel("recording")}},
        {QStringLiteral("Note"), {uuid("id"), real("timecodeSeconds"), text("body"), none("takeID"), rel("recording")}},
        {QStringLiteral("Meeting"),
         {uuid("id"), text("title"), none("scheduledAt"), none("startedAt"), none("endedAt"), none("platform"),
          none("userNotes"), none("liveSummary"), none("liveSummaryArchive"), flag("isFavorite", false),
          rel("recordings")}},
        {QStringLiteral("MeetingAutoRecordRule"),
         {uuid("id"), none("calendarID"), none("bundleID"), flag("enabled", false), flag("alwaysRecord", false),
          none("updatedAt")}},
        {QStringLiteral("ChatMessage"),
         {uuid("id"), text("role", "user"), text("content"), now("createdAt"), absent("providerConfigID"),
          rel("transcript")}},
        {QStringLiteral("VaultChatMessage"),
         {uuid("id"), text("role", "user"), text("content"), now("createdAt"), absent("citations")}},
        {QStringLiteral("FindReplaceRule"),
         {uuid("id"), text("pattern"), text("replacement"), flag("caseSensitive", false), flag("wholeWord", false),
          flag("regex", false), flag("active", true), text("scope", "allTranscripts"), integer("priority"),
          now("createdAt")}},
        {QStringLiteral("IgnoredRule"),
         {uuid("id"), text("pattern"), flag("regex", false), absent("language"), flag("active", true),
          flag("seeded", false), now("createdAt"), absent("source")}},
        {QStringLiteral("VocabularyTerm"),
         {uuid("id"), text("term"), emptyList("alternativeSpellings"), text("language", "en"), flag("active", true),
          now("createdAt")}},
        {QStringLiteral("AIPrompt"),
         {uuid("id"), text("title"), text("body"), now("createdAt"), now("updatedAt"),
          absent("defaultProviderConfigID")}},
        {QStringLiteral("ProviderConfig"),
         {uuid("id"), text("kindRaw", "anthropic"), text("displayName"), text("apiKeyReference"), text("modelID"),
          absent("baseURL"), absent("azureDeploymentName"), flag("isEnabled", true), integer("sortOrder"),
          absent("lastValidatedAt"), now("createdAt"), now("updatedAt"), absent("customHeadersData")}},
        {QStringLiteral("SegmentEmbedding"),
         {uuid("id"), uuid("segmentID"), uuid("transcriptID"), bytes("vector"), text("modelVersion"),
          now("createdAt")}},
        {QStringLiteral("InstalledModel"),
         {uuid("id"), text("variantID"), text("displayName"), integer("sizeMB"), now("installedAt"), text("folderPath"),
          none("sha256"), flag("isDefault", false), emptyList("supportedLanguages")}},
        {QStringLiteral("NotionIntegrationConfig"),
         {uuid("id"), text("workspaceName"), text("targetDatabaseID"), text("targetDatabaseName"),
          absent("propertyMapData"), now("createdAt"), now("updatedAt")}},
        {QStringLiteral("LocalAICommandRecord"),
         {uuid("id"), bytes("payload"), integer("orderIndex"), now("createdAt"), now("updatedAt")}},
    };
    return schema;
}

// The parameter is a record class name. Instantiated tests carry the prefix Records/, which keeps
// them in a different suite from the plain tests below that use the name SchemaEntries.
class SchemaEntries : public ::testing::TestWithParam<QString>
{
};

// Looks the class up in the schema by name and pairs property i with table entry i. Inserting a
// property in the middle of a record therefore shows up as a size mismatch, and swapping two shows
// up as two name mismatches.
TEST_P(SchemaEntries, NameEveryPropertyInDeclarationOrderWithItsDeclaredDefault)
{
    const auto *entity = CorvaneSchemaV2::schema().entity(GetParam());
    ASSERT_NE(entity, nullptr);
    // The parameters are drawn from the keys of this same map, so at() finds an entry for each of
    // them.
    const auto &expected = expectedSchema().at(GetParam());
    // Has to stop the test rather than just report, since the loop indexes properties with the
    // positions of the table.
    ASSERT_EQ(entity->properties.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto &property = entity->properties[i];
        const auto &entry = expected[i];
        SCOPED_TRACE(property.name.toStdString());
        EXPECT_EQ(property.name, entry.name);
        // Relationships are checked only for being relationships here. Their rule, target and
        // inverse are covered by the separate relationship test.
        if (entry.kind == Default::relationship) {
            EXPECT_TRUE(property.isRelationship());
            continue;
        }
        EXPECT_FALSE(property.isRelationship());
        EXPECT_EQ(property.hasDefault(), entry.kind != Default::none);
        // Also guards the dereference below: when a default was expected but is missing, the line
        // above has reported it and there is no value to evaluate.
        if (!property.hasDefault())
            continue;
        // The default is evaluated twice and encoded both times, so the comparison is on stored
        // forms and a generated default can be told from a fixed one.
        const SqlValue first = property.toSql(*property.defaultValue());
        const SqlValue second = property.toSql(*property.defaultValue());
        switch (entry.kind) {
        case Default::freshUuid:
            // A fatal check, because std::get on another alternative would throw instead of
            // reporting a readable failure.
            ASSERT_TRUE(std::holds_alternative<QString>(first));
            // QUuid::fromString gives a null id for text it can't parse, so this one check rejects
            // both malformed text and an all-zero id.
            EXPECT_FALSE(QUuid::fromString(std::get<QString>(first)).isNull());
            EXPECT_NE(first, second); // evaluated anew for each record
            break;
        case Default::now: {
            ASSERT_TRUE(std::holds_alternative<qint64>(first));
            const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
            // The time is stored as milliseconds since the epoch, and five seconds of distance are
            // allowed either way. A default evaluated 40 ms before nowMs gives a distance of 40
            // and passes; a time fixed when the program was built would not.
            EXPECT_LE(std::abs(std::get<qint64>(first) - nowMs), 5000);
            break;
        }
        case Default::value:
            // Variant equality compares the alternative first and the value second, so this checks
            // the storage type along with the content.
            EXPECT_EQ(first, entry.value);
            break;
        // Relationships have already left the loop body through continue. Default::none gets here
        // only if the property does have a default, which the hasDefault() check has reported by
        // then.
        case Default::none:
        case Default::relationship:
            break;
        }
    }
}

// Makes one test per class name and uses the name as the suffix, so a failure names its record
// class.
INSTANTIATE_TEST_SUITE_P(Records, SchemaEntries, ::testing::ValuesIn([] {
                             std::vector<QString> names;
                             for (const auto &[name, entries] : expectedSchema())
                                 names.push_back(name);
                             return names;
                         }()),
                         [](const ::testing::TestParamInfo<QString> &info) { return info.param.toStdString(); });

TEST(SchemaEntries, CoverEveryRecordClassOfTheCurrentVersion)
{
    // The per-class tests fail for a table name that the schema lacks, and this count catches the
    // reverse. If all 20 names are found but the schema holds 21 classes, only this line fails.
    EXPECT_EQ(CorvaneSchemaV2::schema().entities().size(), expectedSchema().size());
}

// The relationships of the schema: only the declaring end carries a delete
// rule; the other end is a plain to-one with no metadata.
TEST(SchemaEntries, RelationshipsDeclareTheirRuleOnTheOwnerEndOnly)
{
    // One row per declaring end: the owner's property with its rule, and the target's property
    // that points back.
    struct Relationship
    {
        const char *owner, *property;
        DeleteRule rule;
        const char *target, *inverse;
    };
    const Relationship relationships[] = {
        {"Meeting", "recordings", DeleteRule::nullify, "Recording", "meeting"},
        {"Recording", "transcript", DeleteRule::cascade, "Transcript", "recording"},
        {"Recording", "takes", DeleteRule::cascade, "Take", "recording"},
        {"Recording", "markers", DeleteRule::cascade, "Marker", "recording"},
        {"Recording", "notes", DeleteRule::cascade, "Note", "recording"},
        {"Transcript", "segments", DeleteRule::cascade, "Segment", "transcript"},
        {"Transcript", "chatMessages", DeleteRule::cascade, "ChatMessage", "transcript"},
        {"Speaker", "segments", DeleteRule::nullify, "Segment", "speaker"},
    };
    // Counts every property that carries relationship metadata, over all classes. The loop further
    // down only visits the rows listed above, so an additional declaring end would go unnoticed
    // without this total of 8.
    int declaring = 0;
    for (const auto *entity : CorvaneSchemaV2::schema().entities()) {
        for (const auto &property : entity->properties)
            declaring += property.relationship ? 1 : 0;
    }
    EXPECT_EQ(declaring, int(std::size(relationships)));

    const auto &schema = CorvaneSchemaV2::schema();
    for (const auto &r : relationships) {
        SCOPED_TRACE(std::string(r.owner) + "." + r.property);
        const auto *owner = schema.entity(QString::fromLatin1(r.owner));
        const int index = owner->indexOf(QString::fromLatin1(r.property));
        // A missing property has to stop the test here, since a negative index cast to size_t
        // would become a huge subscript.
        ASSERT_GE(index, 0);
        const auto &property = owner->properties[size_t(index)];
        ASSERT_TRUE(property.relationship.has_value());
        EXPECT_EQ(property.relationship->deleteRule, r.rule);
        EXPECT_EQ(property.relationship->inverse, QString::fromLatin1(r.inverse));
        EXPECT_EQ(property.relationship->minimumModelCount, 0);
        EXPECT_EQ(property.relationship->maximumModelCount, 0);
        EXPECT_EQ(property.target().name, QString::fromLatin1(r.target));
        const auto &target = property.target();
        const int inverse = target.indexOf(QString::fromLatin1(r.inverse));
        ASSERT_GE(inverse, 0);
        // The other end is reached through the declared target and not through the table, so this
        // also proves that the inverse name exists on the class the relationship really points to.
        EXPECT_EQ(target.properties[size_t(inverse)].kind, PropertyKind::toOne);
        EXPECT_FALSE(target.properties[size_t(inverse)].relationship.has_value());
    }
}

// ---------------------------------------------------------------------------
// Construction, identity and observation

TEST(RecordConstruction, HoldsTheArgumentsAndForOtherPropertiesTheDeclaredDefaults)
{
    // A record built with no arguments besides the defaults of its initialiser.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    auto term = VocabularyTerm::make();
    EXPECT_FALSE(term->id().isNull());
    EXPECT_TRUE(term->term().isEmpty());
    EXPECT_TRUE(term->alternativeSpellings().isEmpty());
    EXPECT_EQ(term->language(), QStringLiteral("en"));
    EXPECT_TRUE(term->active());
    // Allows createdAt to lie up to one millisecond before the time taken ahead of construction.
    EXPECT_GE(term->createdAt(), before.addMSecs(-1));

    auto segment = Segment::make();
    EXPECT_EQ(segment->startSeconds(), 0.0);
    EXPECT_FALSE(segment->transcript());
    EXPECT_FALSE(segment->speaker());
    EXPECT_FALSE(segment->audioSource().has_value());
    EXPECT_FALSE(segment->isLive().has_value());

    const QUuid id = QUuid::createUuid();
    // Every argument differs from its default, so a value that was ignored would show as the
    // default: "en" instead of "de", or true instead of false.
    auto named = VocabularyTerm::make(id, QStringLiteral("Kubernetes"), {QStringLiteral("k8s")}, QStringLiteral("de"),
                                      false, before);
    EXPECT_EQ(named->id(), id);
    EXPECT_EQ(named->alternativeSpellings(), QStringList{QStringLiteral("k8s")});
    EXPECT_EQ(named->language(), QStringLiteral("de"));
    EXPECT_FALSE(named->active());
    EXPECT_EQ(named->createdAt(), before);
}

// Equality is checked before saving, after saving, after edits, and across two contexts, in that
// order, because each stage relies on the records set up by the one before.
TEST(RecordIdentity, EqualityAndHashFollowTheStoredRecordNotItsFields)
{
    auto container = ModelContainerFactory::makeInMemoryContainer();
    auto &context = container->mainContext();
    const QUuid id = QUuid::createUuid();
    const QDateTime at = QDateTime::currentDateTimeUtc();
    auto a = Recording::make(id, at);
    auto b = Recording::make(id, at);
    EXPECT_TRUE(*a == *a);
    EXPECT_FALSE(*a == *b); // identical arguments, two records

    context.insert(a);
    context.insert(b);
    context.save();
    // Hash and identity are taken after save(), so the comparison below isolates the effect of
    // editing fields on a record that is already stored.
    const size_t hash = a->hashValue();
    const auto identity = a->persistentModelID();
    a->setTitle(QStringLiteral("changed"));
    // The id property is an ordinary attribute. Changing it leaves persistentModelID() alone, and
    // that is what the hash and equality follow.
    a->setId(QUuid::createUuid());
    EXPECT_EQ(a->hashValue(), hash);
    EXPECT_EQ(a->persistentModelID(), identity);
    EXPECT_FALSE(*a == *b);

    // Three pointers go in and two stay, since a is listed twice. An unstable hash would lose
    // entries in a container like this after a field edit, which is why the hash must not depend
    // on fields.
    std::unordered_set<std::shared_ptr<PersistentModel>, PersistentModelHash> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);

    // The same stored record materialised in another context is equal.
    auto other = container->makeContext();
    auto again = other->model<Recording>(identity);
    ASSERT_TRUE(again);
    // The second context makes its own object for the record, so the equality below can't come
    // from comparing addresses.
    EXPECT_NE(again.get(), a.get());
    EXPECT_TRUE(*again == *a);
    // Equal records must also hash equally, or a hash set would keep both copies.
    EXPECT_EQ(again->hashValue(), hash);
}

TEST(RecordBackingData, AdoptingOtherBackingDataReadsItsValues)
{
    auto a = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1.0, std::nullopt,
                             RecordingSource::microphone, QStringLiteral("a"));
    auto b = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 2.0, std::nullopt,
                             RecordingSource::imported, QStringLiteral("b"));
    // Neither record is inserted into a context. After the call, a reads through b's data, so its
    // title goes from "a" to "b" and its source from microphone to imported without any setter
    // being called.
    a->setPersistentBackingData(b->persistentBackingData());
    EXPECT_EQ(a->title(), QStringLiteral("b"));
    EXPECT_EQ(a->source(), RecordingSource::imported);
}

} // namespace
