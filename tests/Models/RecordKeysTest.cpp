// Each record reads and writes its properties through typed keys that hold an
// index into its builder's property list. Nothing ties the two together at
// compile time, so two properties of one type swapped in either list would
// silently read and write each other's column. This test names every key of
// every record and checks that its index lands on the builder entry of the
// same name, kind and type, and that no builder entry goes without a key.

#include "Models/AIPrompt.h"
#include "Models/ChatMessage.h"
#include "Models/FindReplaceRule.h"
#include "Models/IgnoredRule.h"
#include "Models/InstalledModel.h"
#include "Models/LocalAICommandRecord.h"
#include "Models/Marker.h"
#include "Models/Meeting.h"
#include "Models/MeetingAutoRecordRule.h"
#include "Models/Note.h"
#include "Models/NotionIntegrationConfig.h"
#include "Models/ProviderConfig.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/SegmentEmbedding.h"
#include "Models/Speaker.h"
#include "Models/Take.h"
#include "Models/Transcript.h"
#include "Models/VaultChatMessage.h"
#include "Models/VocabularyTerm.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Platform/RawEnum.h"
#include "Platform/Store/EntityDescriptor.h"

#include <gtest/gtest.h>

#include <set>

using namespace Corvane;

namespace {

// What a key promises about the builder entry at its index.
struct KeyExpectation
{
    QString name;
    // Starts out of range, so an expectation that was never given an index fails the lower bound
    // check instead of passing as entry 0.
    int index = -1;
    PropertyKind kind = PropertyKind::attribute;
    // Set for attributes only, as is toSql; target is set for relationships only. The test picks
    // which of them to compare by kind.
    const char *sqlType = nullptr;
    SqlValue (*toSql)(const StoreValue &) = nullptr;
    const EntityDescriptor &(*target)() = nullptr;
};

// The overload for plain attributes. The column type and the coder are taken from the key's own
// type T, independently of what the builder entry says, which is what makes the later comparison
// meaningful.
template<typename R, typename T>
KeyExpectation expectation(const char *name, Key<R, T> key)
{
    return {QString::fromLatin1(name), key.index, PropertyKind::attribute, ValueTraits<T>::sqlType,
            &ValueTraits<T>::toSql,    nullptr};
}

// Chosen over the general overload for to-one keys because its parameter is more specialised.
// Without it, a relationship key would be treated as an attribute and ask ValueTraits for a column
// type.
template<typename R, typename Target>
KeyExpectation expectation(const char *name, Key<R, ToOne<Target>> key)
{
    return {QString::fromLatin1(name), key.index, PropertyKind::toOne, nullptr, nullptr, &Target::entity};
}

// Differs from the to-one overload only in the kind it expects, so a to-many key over a to-one
// entry with the same target still fails.
template<typename R, typename Target>
KeyExpectation expectation(const char *name, Key<R, ToMany<Target>> key)
{
    return {QString::fromLatin1(name), key.index, PropertyKind::toMany, nullptr, nullptr, &Target::entity};
}

// Keeps the address of the entity function, not the descriptor, so filling the table during static
// initialisation doesn't call it; the tests do so when they run.
struct RecordKeys
{
    const char *record;
    const EntityDescriptor &(*entity)();
    std::vector<KeyExpectation> keys;
};

// GoogleTest finds this by argument-dependent lookup and prints the record's name for the
// parameter instead of its raw bytes.
void PrintTo(const RecordKeys &record, std::ostream *out)
{
    *out << record.record;
}

// Takes the expected name from the key's own token, so the two can't drift apart: for Take and
// index it yields expectation("index", Take::Keys::index), and the trailing comma is valid inside
// the braces.
#define RECORD_KEY_ENTRY(R, key) expectation(#key, R::Keys::key),
#define RECORD_KEYS(R, ...)                                       \
    RecordKeys                                                    \
    {                                                             \
#R, &R::entity,                                           \
        {                                                         \
            CORVANE_PP_FOR_EACH(RECORD_KEY_ENTRY, R, __VA_ARGS__) \
        }                                                         \
    }

// The order of keys within a row doesn't matter, because each key is checked at the index it
// holds. A key left out of a row does matter: its builder entry stays unclaimed and the final
// count fails.
const std::vector<RecordKeys> kRecords = {
    RECORD_KEYS(AIPrompt, id, title, body, createdAt, updatedAt, defaultProviderConfigID),
    RECORD_KEYS(ChatMessage, id, role, content, createdAt, providerConfigID, transcript),
    RECORD_KEYS(FindReplaceRule, id, pattern, replacement, caseSensitive, wholeWord, regex, active, scope, priority,
                createdAt),
    RECORD_KEYS(IgnoredRule, id, pattern, regex, language, active, seeded, createdAt, source),
    RECORD_KEYS(InstalledModel, id, variantID, displayName, sizeMB, installedAt, folderPath, sha256, isDefault,
                supportedLanguages),
    RECORD_KEYS(LocalAICommandRecord, id, payload, orderIndex, createdAt, updatedAt),
    RECORD_KEYS(Marker, id, timecodeSeconds, label, recording),
    RECORD_KEYS(Meeting, id, title, scheduledAt, startedAt, endedAt, platform, userNotes, liveSummary,
                liveSummaryArchive, isFavorite, recordings),
    RECORD_KEYS(MeetingAutoRecordRule, id, calendarID, bundleID, enabled, alwaysRecord, updatedAt),
    RECORD_KEYS(Note, id, timecodeSeconds, body, takeID, recording),
    RECORD_KEYS(NotionIntegrationConfig, id, workspaceName, targetDatabaseID, targetDatabaseName, propertyMapData,
                createdAt, updatedAt),
    RECORD_KEYS(ProviderConfig, id, kindRaw, displayName, apiKeyReference, modelID, baseURL, azureDeploymentName,
                isEnabled, sortOrder, lastValidatedAt, createdAt, updatedAt, customHeadersData),
    RECORD_KEYS(Recording, id, createdAt, durationSeconds, audioFileURL, source, title, deletedAt, waveformPeaks,
                videoFileURL, mixedSidecarFileName, transcriptionPending, transcript, meeting, takes, markers, notes),
    RECORD_KEYS(Segment, id, startSeconds, endSeconds, text, isStarred, isFavorite, isIgnored, transcript, speaker,
                audioSource, isLive),
    RECORD_KEYS(SegmentEmbedding, id, segmentID, transcriptID, vector, modelVersion, createdAt),
    RECORD_KEYS(Speaker, id, name, color, avatarSymbol, fingerprint, contactIdentifier, role, segments),
    RECORD_KEYS(Take, id, index, startOffsetSeconds, durationSeconds, recording),
    RECORD_KEYS(Transcript, id, createdAt, language, modelName, status, summary, highlights, actionItems, decisions,
                summaryPromptID, engineProvider, summaryProviderConfigID, parentTranscriptID, targetLanguage,
                chatProviderConfigID, findReplaceAuditLog, startTimestampOffset, recording, segments, chatMessages),
    RECORD_KEYS(VaultChatMessage, id, role, content, createdAt, citations),
    RECORD_KEYS(VocabularyTerm, id, term, alternativeSpellings, language, active, createdAt),
};

class RecordKeyIndex : public testing::TestWithParam<RecordKeys>
{
};

// Follows each key's index into the builder's list and compares what it finds there with what the
// key's type implies. The indices are collected on the way, so that the last line can tell whether
// all entries were reached.
TEST_P(RecordKeyIndex, LandsOnTheBuilderEntryOfTheSameNameKindAndType)
{
    const RecordKeys &record = GetParam();
    const EntityDescriptor &entity = record.entity();
    std::set<int> claimed;
    for (const KeyExpectation &key : record.keys) {
        SCOPED_TRACE(key.name.toStdString());
        // Both bounds are fatal checks, because the subscript below would otherwise read outside
        // the list.
        ASSERT_GE(key.index, 0);
        ASSERT_LT(std::size_t(key.index), entity.properties.size());
        // insert() reports false in second when the index is already in the set, which means that
        // two keys would share one column.
        EXPECT_TRUE(claimed.insert(key.index).second) << "two keys share index " << key.index;
        const PropertyDescriptor &property = entity.properties[std::size_t(key.index)];
        // The only check that catches a swap within one type. If the Segment keys startSeconds and
        // endSeconds traded indices, kind, column type and coder would all still agree, and just
        // the names would differ.
        EXPECT_EQ(property.name, key.name);
        EXPECT_EQ(property.kind, key.kind);
        if (key.kind == PropertyKind::attribute) {
            // Compares the text and not the pointers, since equal literals may live at different
            // addresses.
            EXPECT_STREQ(property.sqlType, key.sqlType);
            // The column coder is the key type's own: a key of one type over an
            // entry of another (QString over std::optional<QString>) differs here.
            EXPECT_EQ(property.toSql, key.toSql);
        } else {
            // Compares the addresses of the entity functions, so the target class is identified
            // without resolving its descriptor.
            EXPECT_EQ(property.target, key.target);
        }
    }
    // With all indices in range and distinct, equal sizes mean full coverage: Take has five keys
    // and five entries. A sixth entry without a key would make it five against six.
    EXPECT_EQ(claimed.size(), entity.properties.size()) << "a builder entry has no key";
}

INSTANTIATE_TEST_SUITE_P(EveryRecord, RecordKeyIndex, testing::ValuesIn(kRecords),
                         [](const testing::TestParamInfo<RecordKeys> &info) { return std::string(info.param.record); });

// The table above is only as good as its coverage of the schema.
TEST(RecordKeyIndexTable, CoversEveryRecordClassOfTheCurrentSchema)
{
    std::set<QString> listed;
    for (const RecordKeys &record : kRecords)
        listed.insert(record.entity().name);
    std::set<QString> inSchema;
    for (const EntityDescriptor *entity : CorvaneSchemaV2::schema().entities())
        inSchema.insert(entity->name);
    // Compares names and not counts, so replacing one class by another fails even though the
    // totals agree.
    EXPECT_EQ(listed, inSchema);
}

} // namespace
