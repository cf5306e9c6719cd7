/*
 * Checks rules the models enforce beyond plain storage: which stored text counts as a valid kind
 * or role, which folder names resolve, which of several matching rows a look-up returns, what a
 * deletion takes along, and how computed members follow from their fields. In-memory containers
 * serve where one process is enough, and a file that is closed and reopened serves where the
 * stored rows matter. Objects from the same context are compared directly, while those from a
 * second context or a reopened store are compared by id.
 */
#include "Platform/Store/StoreTestSupport.h"

#include "Models/InstalledModel.h"
#include "Models/Meeting.h"
#include "Models/MeetingAutoRecordRule.h"
#include "Models/ProviderConfig.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/SegmentEmbedding.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Persistence/ModelContainerFactory.h"

#include "Platform/Store/StoreError.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Time zero for this file; the tests place rows before or after it with addSecs and addDays, so
// their order does not depend on the clock.
const QDateTime kBase = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

// Builds a configuration in which just the kind varies, so a difference in usability comes from
// the kind.
std::shared_ptr<ProviderConfig> provider(ProviderKind kind)
{
    return ProviderConfig::make(QUuid::createUuid(), kind, QStringLiteral("Work"), QString(), QStringLiteral("m"),
                                std::nullopt, std::nullopt, true, 0, std::nullopt, kBase, kBase, std::nullopt);
}

// ---------------------------------------------------------------------------
// Provider kinds: a configuration is never read as another vendor

TEST(ProviderConfigKind, EveryKnownRawValueReadsAsItsKind)
{
    // Walks allCases, so a kind added later is covered here without a change to the test.
    for (const auto kind : allCases<ProviderKind>()) {
        auto config = provider(kind);
        EXPECT_EQ(config->kindRaw(),
                  QString::fromUtf8(rawValueView(kind).data(), qsizetype(rawValueView(kind).size())));
        EXPECT_EQ(config->kind(), kind);
        EXPECT_TRUE(config->isUsable());
    }
}

// An unrecognised kind must stay unrecognised: falling back to some known kind would use the
// settings with a different provider, and rewriting the text would lose what was stored.
TEST(ProviderConfigKind, AnUnknownKindIsUnusableAndItsStoredTextIsKept)
{
    // Includes near misses of real kinds: "Anthropic" and "openai" differ from the raw values in
    // case, and " anthropic" in a leading space.
    const QString unknown[] = {QStringLiteral("mistral"), QStringLiteral("Anthropic"), QStringLiteral("openai"),
                               QStringLiteral(""), QStringLiteral(" anthropic")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    {
        auto container = openStore(path);
        for (const auto &raw : unknown) {
            // Starts from a valid kind and then overwrites the raw text, so both getters must
            // follow the new text and not the kind passed at creation.
            auto config = provider(ProviderKind::anthropic);
            config->setKindRaw(raw);
            EXPECT_FALSE(config->kind().has_value()) << raw.toStdString();
            EXPECT_FALSE(config->isUsable()) << raw.toStdString();
            container->mainContext().insert(config);
        }
        container->mainContext().save();
    }
    auto container = openStore(path);
    QStringList stored;
    // Runs on rows read back from the file. The fetch names no sort order, and the list comparison
    // below expects the rows in the order they were inserted.
    for (const auto &config : container->mainContext().fetch<ProviderConfig>()) {
        EXPECT_FALSE(config->isUsable());
        stored.append(config->kindRaw());
    }
    EXPECT_EQ(stored, QStringList(std::begin(unknown), std::end(unknown)));
}

// ---------------------------------------------------------------------------
// Installed models: the folder never leaves the models folder

TEST(InstalledModelFolder, OnlyOnePlainPathComponentResolves)
{
    // The base folder is passed in and the result is plain text, so no such directory has to
    // exist.
    const QString models = QStringLiteral("/data/Corvane/Models");
    struct Case
    {
        QString folderPath;
        // Empty when the stored name must not resolve to any location.
        std::optional<QString> expected;
    };
    // A name resolves when it is a single component that does not start with a dot. Dots further
    // in, spaces and brackets are fine, so "ggml-base.en" is accepted, while ".." and
    // "../Recordings" would lead out of the folder and "model/" fails on its separator alone. The
    // embedded zero character is refused because file calls that take C strings would stop at it
    // and see "a".
    const Case cases[] = {
        {QStringLiteral("ggml-base.en"), QStringLiteral("/data/Corvane/Models/ggml-base.en")},
        {QStringLiteral("large v3 (turbo)"), QStringLiteral("/data/Corvane/Models/large v3 (turbo)")},
        {QString(), std::nullopt},
        // The downloads' staging area and other hidden names are never a model's folder.
        {QStringLiteral(".staging"), std::nullopt},
        {QStringLiteral("...hidden"), std::nullopt},
        {QStringLiteral("."), std::nullopt},
        {QStringLiteral(".."), std::nullopt},
        {QStringLiteral("../Recordings"), std::nullopt},
        {QStringLiteral("a/b"), std::nullopt},
        {QStringLiteral("/home/user"), std::nullopt},
        {QStringLiteral("model/"), std::nullopt},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), std::nullopt},
    };
    for (const auto &c : cases) {
        auto model = InstalledModel::make(QUuid::createUuid(), QStringLiteral("v"), QStringLiteral("V"), 10, kBase,
                                          c.folderPath);
        EXPECT_EQ(model->folderLocation(models), c.expected) << c.folderPath.toStdString();
        // The stored string itself is kept as it is.
        EXPECT_EQ(model->folderPath(), c.folderPath);
    }
}

// Sets up two rows both marked as default and two rows with the same date, so neither the list nor
// the default can be settled by one field alone.
TEST(InstalledModelIndex, ListsNewestFirstAndPicksOneDefaultTheSameWayEveryTime)
{
    auto container = ModelContainerFactory::makeInMemoryContainer();
    auto &context = container->mainContext();
    // With no rows there is no default, and the look-up returns nothing instead of failing.
    EXPECT_FALSE(InstalledModel::defaultModel(context));
    auto older = InstalledModel::make(QUuid::createUuid(), QStringLiteral("base"), QStringLiteral("Base"), 140, kBase,
                                      QStringLiteral("base"), std::nullopt, true);
    auto newer = InstalledModel::make(QUuid::createUuid(), QStringLiteral("small"), QStringLiteral("Small"), 460,
                                      kBase.addDays(1), QStringLiteral("small"), std::nullopt, true);
    // Shares its date with the row before it and is stored after it, which leaves stored order as
    // the tie-break.
    auto sameTimeLater = InstalledModel::make(QUuid::createUuid(), QStringLiteral("tiny"), QStringLiteral("Tiny"), 70,
                                              kBase.addDays(1), QStringLiteral("tiny"), std::nullopt, false);
    context.insert(older);
    context.insert(newer);
    context.insert(sameTimeLater);
    context.save();

    const auto listed = InstalledModel::all(context);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0], newer); // same time: the row stored first
    EXPECT_EQ(listed[1], sameTimeLater);
    EXPECT_EQ(listed[2], older);
    // Two rows marked default: the newer one, for every caller.
    EXPECT_EQ(InstalledModel::defaultModel(context), newer);
    // A second context has its own objects for the same rows, so the comparison uses the id.
    auto other = container->makeContext();
    EXPECT_EQ(InstalledModel::defaultModel(*other)->id(), newer->id());

    // Takes the mark off the newer row without saving. The older row is then the one still marked,
    // and the look-up has to see that pending change.
    newer->setIsDefault(false);
    EXPECT_EQ(InstalledModel::defaultModel(context), older); // unsaved changes count
}

// ---------------------------------------------------------------------------
// Look-ups among duplicates use one fixed order

TEST(TranslatedCopies, TheOldestCopyIsTheOneEveryCallerGets)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    const QUuid parent = QUuid::createUuid();
    // Identifiers are kept instead of objects because the container that creates the rows is gone
    // before the look-ups run.
    QUuid oldest, tieFirst;
    {
        auto container = openStore(path);
        auto &context = container->mainContext();
        // Creates and inserts one transcript, using the language both as its own and as its
        // target. The result is returned so that the caller can note its id.
        auto copy = [&](QDateTime created, const QString &language, std::optional<QUuid> parentID) {
            auto t = Transcript::make(QUuid::createUuid(), created, language, QStringLiteral("m"),
                                      TranscriptStatus::complete);
            t->setParentTranscriptID(parentID);
            t->setTargetLanguage(language);
            context.insert(t);
            return t;
        };
        // If the look-up took the first stored row, it would return this one, which is 60 seconds
        // newer than the expected answer.
        copy(kBase.addSecs(60), QStringLiteral("fr"), parent); // stored first, but newer
        oldest = copy(kBase, QStringLiteral("fr"), parent)->id();
        copy(kBase.addSecs(-60), QStringLiteral("de"), parent);               // another language
        copy(kBase.addSecs(-120), QStringLiteral("fr"), QUuid::createUuid()); // another source
        // Both Spanish copies have the same date, so the one stored first must win.
        tieFirst = copy(kBase, QStringLiteral("es"), parent)->id();
        copy(kBase, QStringLiteral("es"), parent);
        context.save();
    }
    auto container = openStore(path);
    auto &context = container->mainContext();
    // Makes sure there is a result before the next line reads its id.
    ASSERT_TRUE(Transcript::translatedCopy(context, parent, QStringLiteral("fr")));
    EXPECT_EQ(Transcript::translatedCopy(context, parent, QStringLiteral("fr"))->id(), oldest);
    EXPECT_EQ(Transcript::translatedCopy(context, parent, QStringLiteral("es"))->id(), tieFirst);
    EXPECT_FALSE(Transcript::translatedCopy(context, parent, QStringLiteral("FR"))); // exact language
    // A source without copies gives nothing, even though French copies of other sources exist.
    EXPECT_FALSE(Transcript::translatedCopy(context, QUuid::createUuid(), QStringLiteral("fr")));
    // Six rows were stored and one belongs to another source, which leaves five: two French, two
    // Spanish and one German. The German copy was created 60 seconds before the base time, so it
    // comes first in an oldest-first list.
    const auto copies = Transcript::translatedCopies(context, parent);
    ASSERT_EQ(copies.size(), 5u);
    EXPECT_EQ(copies.front()->targetLanguage(), QStringLiteral("de"));
}

// A translation names its source by identifier only; deleting the source
// (directly, or its recording for good) deletes every copy with its
// segments, and a copy of another transcript stays.
TEST(TranslatedCopies, GoWithTheirSourceTranscript)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    auto container = openStore(path, ModelContainerFactory::schema());
    auto &context = container->mainContext();
    // Makes a recording with its transcript. The transcript gets no segments, so every segment
    // counted below belongs to a copy.
    auto source = [&](const QString &title) {
        auto recording = Recording::make(QUuid::createUuid(), kBase, 1, std::nullopt, RecordingSource::microphone,
                                         title);
        auto transcript = Transcript::make();
        transcript->setRecording(recording);
        context.insert(recording);
        context.insert(transcript);
        return transcript;
    };
    // Makes a translation with exactly one segment, linked to its source by identifier alone.
    // Segment counts therefore equal the number of copies left.
    auto copyOf = [&](const Transcript &parent, const QString &language) {
        auto copy = Transcript::make(QUuid::createUuid(), kBase, language);
        copy->setParentTranscriptID(parent.id());
        copy->setTargetLanguage(language);
        copy->setSegments({Segment::make(QUuid::createUuid(), 0, 1, QStringLiteral("Bonjour"))});
        context.insert(copy);
        return copy;
    };
    auto budget = source(QStringLiteral("Budget"));
    auto standup = source(QStringLiteral("Standup"));
    copyOf(*budget, QStringLiteral("fr"));
    copyOf(*budget, QStringLiteral("de"));
    copyOf(*standup, QStringLiteral("fr"));
    context.save();
    // Three copies with one segment each. Counting in the file with SQL shows what is really
    // stored, independent of the objects held by the context, and fixes the starting point for the
    // counts after each deletion.
    ASSERT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM \"Segment\"")), 3);

    // Deletes through the recording, two steps away from the copies: the recording takes its
    // transcript, and the transcript takes its translations. Two of the three segments go, which
    // leaves 1.
    context.deleteModel(budget->recording()); // the recording deleted for good takes its transcript
    context.save();
    EXPECT_TRUE(Transcript::translatedCopies(context, budget->id()).empty());
    // The other source has a French copy too, so this fails if copies were removed by language and
    // not by source.
    EXPECT_EQ(Transcript::translatedCopies(context, standup->id()).size(), 1u);
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM \"Segment\"")), 1) << "the copies' text is gone";

    // The other route: the transcript itself is deleted. The standup transcript and its copy were
    // the last two, so both tables end up empty.
    context.deleteModel(standup);
    context.save();
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM \"Transcript\"")), 0);
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM \"Segment\"")), 0);
}

// Two rules for the same calendar can exist while they are unsaved, and look-ups must still agree
// on one of them until the save settles the matter.
TEST(AutoRecordRules, DuplicateRulesResolveToTheFirstStoredRowForEveryCaller)
{
    auto container = ModelContainerFactory::makeInMemoryContainer();
    auto &context = container->mainContext();
    const QString calendar = QStringLiteral("work@example.com");
    // Stored first but dated ten seconds later than its duplicate, and with different flags, so an
    // answer chosen by oldest date would return the other rule and fail.
    auto storedFirst = MeetingAutoRecordRule::make(QUuid::createUuid(), calendar, std::nullopt, true, true,
                                                   kBase.addSecs(10));
    auto storedSecond = MeetingAutoRecordRule::make(QUuid::createUuid(), calendar, std::nullopt, false, false, kBase);
    auto app = MeetingAutoRecordRule::make(QUuid::createUuid(), std::nullopt, QStringLiteral("us.zoom.xos"), true);
    context.insert(storedFirst);
    context.insert(storedSecond);
    context.insert(app);
    // Unsaved rows answer in stored order.
    EXPECT_EQ(MeetingAutoRecordRule::forCalendar(context, calendar), storedFirst);
    // Application rules are matched on their own field, and the two calendar rules inserted
    // earlier do not get in the way.
    EXPECT_EQ(MeetingAutoRecordRule::forApplication(context, QStringLiteral("us.zoom.xos")), app);
    // Application identifiers are compared exactly, so a different case finds nothing.
    EXPECT_FALSE(MeetingAutoRecordRule::forApplication(context, QStringLiteral("US.ZOOM.XOS")));
    // An application identifier passed to the calendar look-up must not find the application rule.
    EXPECT_FALSE(MeetingAutoRecordRule::forCalendar(context, QStringLiteral("us.zoom.xos")));

    // The store keeps one rule per calendar: the save is refused, and
    // nothing of it is written.
    EXPECT_THROW(context.saveOrRollBack(), StoreError);
    // A new context sees what was saved and not the pending objects of the first, so an empty
    // result shows that even the valid application rule was not written.
    auto other = container->makeContext();
    EXPECT_TRUE(MeetingAutoRecordRule::all(*other).empty());

    // The failed save rolled the pending inserts back, so the rules have to be inserted again. The
    // duplicate is left out, and this time the save goes through.
    context.insert(storedFirst);
    context.insert(app);
    context.save();
    // Asked from yet another context, so the answer comes from the saved row and is compared by
    // id.
    EXPECT_EQ(MeetingAutoRecordRule::forCalendar(*container->makeContext(), calendar)->id(), storedFirst->id());
    const auto all = MeetingAutoRecordRule::all(context);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], storedFirst);
    EXPECT_EQ(all[1], app);
}

TEST(AutoRecordRules, ChangingTheRuleALookUpReturnedKeepsItTheAnswer)
{
    // The settings screen toggles the row the look-up returned, and the next
    // look-up must return that same row, saved or not, in any context.
    const QString zoom = QStringLiteral("us.zoom.xos");
    // Runs the same steps with and without saving, because a look-up has to combine stored rows
    // with pending changes and could go wrong in just one of the two.
    const struct Case
    {
        const char *name;
        bool save;
    } cases[] = {{"pending change", false}, {"saved change", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto container = ModelContainerFactory::makeInMemoryContainer();
        auto &context = container->mainContext();
        // Saved up front in both cases, so the loop changes an existing row and not a newly
        // inserted one.
        context.insert(MeetingAutoRecordRule::make(QUuid::createUuid(), std::nullopt, zoom, false, false, kBase));
        context.save();

        // Switches on, off and on again, so a look-up that skipped disabled rules would fail on
        // the second pass.
        for (const bool enable : {true, false, true}) {
            auto rule = MeetingAutoRecordRule::forApplication(context, zoom);
            ASSERT_TRUE(rule);
            // Remembered before the changes, as the identity that later look-ups are compared
            // with.
            const QUuid answered = rule->id();
            rule->setEnabled(enable);
            // Moves the change date away from the base time, as an edit would, so that a changed
            // date cannot alter the answer unnoticed.
            rule->setUpdatedAt(QDateTime::currentDateTimeUtc());
            if (c.save)
                context.save();
            EXPECT_EQ(MeetingAutoRecordRule::forApplication(context, zoom)->id(), answered);
            EXPECT_EQ(MeetingAutoRecordRule::forApplication(context, zoom)->enabled(), enable);
            // Another context can see the change only after a save, so this check is left out for
            // the pending case.
            if (c.save) {
                auto fresh = container->makeContext();
                EXPECT_EQ(MeetingAutoRecordRule::forApplication(*fresh, zoom)->id(), answered);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Computed members

TEST(RecordingFilters, DictationAndPendingFollowSourceFlagAndSoftDeletion)
{
    // Two inputs besides the source, followed by the expected result of each filter.
    struct Case
    {
        RecordingSource source;
        bool pending;
        bool deleted;
        bool activeDictation;
        bool pendingTranscription;
    };
    // Soft deletion overrides both filters: the deleted dictation and the deleted mixed recording
    // have the pending flag set, yet match neither. The flag alone makes a live microphone
    // recording pending, and an imported one without it matches nothing.
    const Case cases[] = {
        {RecordingSource::dictation, false, false, true, false}, {RecordingSource::dictation, true, true, false, false},
        {RecordingSource::microphone, true, false, false, true}, {RecordingSource::mixed, true, true, false, false},
        {RecordingSource::imported, false, false, false, false},
    };
    for (const auto &c : cases) {
        // Any deletion date counts as deleted; an empty optional means the recording is live.
        auto recording = Recording::make(QUuid::createUuid(), kBase, 1.0, std::nullopt, c.source, QString(),
                                         c.deleted ? std::optional(kBase) : std::nullopt);
        recording->setTranscriptionPending(c.pending);
        EXPECT_EQ(Recording::isActiveDictation(*recording), c.activeDictation);
        EXPECT_EQ(Recording::isPendingTranscription(*recording), c.pendingTranscription);
    }
}

// Walks one meeting through its states in order, since each check depends on what the steps before
// it have set.
TEST(MeetingTranscript, IsTheFirstRecordingsTranscriptAndCompletionNeedsItAndAnEnd)
{
    auto container = ModelContainerFactory::makeInMemoryContainer();
    auto &context = container->mainContext();
    auto meeting = Meeting::make(QUuid::createUuid(), QStringLiteral("Sync"), std::nullopt, kBase);
    context.insert(meeting);
    // Without recordings there is no transcript, and the meeting is not completed.
    EXPECT_FALSE(meeting->transcript());
    EXPECT_FALSE(meeting->isCompleted());

    auto first = Recording::make();
    auto second = Recording::make();
    // Just the second recording gets a transcript at first, so a search for the first available
    // transcript would find this one and fail the next check.
    second->setTranscript(Transcript::make());
    // Attached in this order, which makes this one the first recording of the meeting.
    first->setMeeting(meeting);
    second->setMeeting(meeting);
    EXPECT_FALSE(meeting->transcript()); // the first recording has none
    first->setTranscript(Transcript::make(QUuid::createUuid(), kBase, QStringLiteral("en")));
    ASSERT_TRUE(meeting->transcript());
    EXPECT_EQ(meeting->transcript(), first->transcript());
    EXPECT_FALSE(meeting->isCompleted()); // not ended
    // The end time is the last missing condition: with a transcript already in place, setting it
    // completes the meeting.
    meeting->setEndedAt(kBase.addSecs(600));
    EXPECT_TRUE(meeting->isCompleted());
}

// The role is passed as optional text and not as an enumeration value, so any spelling can occur
// and just the exact one may count.
TEST(SpeakerRole, OnlyTheExactUserRoleIsTheUser)
{
    const std::pair<std::optional<QString>, bool> cases[] = {
        {QStringLiteral("user"), true},
        {QStringLiteral("User"), false},
        {QStringLiteral("host"), false},
        {QStringLiteral(" user"), false},
        {QString(), false},
        {std::nullopt, false},
    };
    for (const auto &[role, isUser] : cases) {
        auto speaker = Speaker::make(QUuid::createUuid(), QStringLiteral("A"), QString(), QString(), std::nullopt,
                                     std::nullopt, role);
        EXPECT_EQ(speaker->isUser(), isUser) << role.value_or(QStringLiteral("<absent>")).toStdString();
    }
}

// The marker has to stand at the start once leading white space, line breaks included, is ignored.
// Its case matters, and the same marker at the end of a text does not count.
TEST(DemoText, IsRecognisedByItsTrimmedPrefix)
{
    EXPECT_TRUE(Transcript::isDemoText(QStringLiteral("[Demo] A summary")));
    EXPECT_TRUE(Transcript::isDemoText(QStringLiteral("  \n[Demo]")));
    EXPECT_FALSE(Transcript::isDemoText(QStringLiteral("[demo] lower case")));
    EXPECT_FALSE(Transcript::isDemoText(QStringLiteral("A summary [Demo]")));
    EXPECT_FALSE(Transcript::isDemoText(QString()));
}

// ---------------------------------------------------------------------------
// Embedding vectors

TEST(EmbeddingVector, IsLittleEndianFloat32WithNoHeader)
{
    // The values run from -3.0 to 124.75 in steps of 0.25, which a 32-bit float holds exactly, so
    // the round trip can be compared for equality without a tolerance.
    std::vector<float> components(512);
    for (size_t i = 0; i < components.size(); ++i)
        components[i] = float(i) * 0.25f - 3.0f;
    const QByteArray bytes = SegmentEmbedding::encodeVector(components);
    // 512 components of four bytes each make 2048, which leaves no room for a header or a length
    // field.
    ASSERT_EQ(bytes.size(), 2048);
    // 1.0f is 0x3F800000: little-endian bytes 00 00 80 3F.
    EXPECT_EQ(SegmentEmbedding::encodeVector({1.0f}), QByteArray("\x00\x00\x80\x3f", 4));
    // Decoding takes the number of components from the byte count alone, 2048 / 4 = 512. Three
    // extra bytes in the check below do not make up another component.
    EXPECT_EQ(SegmentEmbedding::decodeVector(bytes), components);

    // A trailing remainder of fewer than four bytes is ignored; nothing is no vector.
    EXPECT_EQ(SegmentEmbedding::decodeVector(bytes + QByteArray("\x01\x02\x03", 3)).size(), 512u);
    // Two bytes are less than one component, so the result is empty and not an error.
    EXPECT_TRUE(SegmentEmbedding::decodeVector(QByteArray("\x01\x02", 2)).empty());
    EXPECT_TRUE(SegmentEmbedding::decodeVector(QByteArray()).empty());
}

} // namespace
