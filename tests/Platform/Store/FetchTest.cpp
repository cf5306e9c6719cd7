/*
 * Tests what a fetch returns from a store when saved rows, unsaved changes, limits and several
 * contexts meet. Most tests insert records through a container's main context, save, and compare
 * fetches, counts and identity lists with expected titles. A context made from the same container
 * serves as the second view, since it has to take its answers from the store. Some tests go
 * beneath the models, editing a row through SQLite or tracing the SQL of a fetch, to show where a
 * condition or a limit is applied.
 */
#include "Platform/Store/StoreTestSupport.h"

#include "Models/Recording.h"
#include "Models/Take.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneSchemaV1.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/StoreError.h"
#include "support/StatementTrace.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A fixed moment, not the clock, so that the order by creation date follows only from the offsets
// each test adds.
const QDateTime kBase = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

// Five stored recordings "a".."e" (created a minute apart, "c" and "e" are
// dictations), then unsaved work in the same context: "b" retitled "z",
// "d" deleted, and a new "f" inserted. A fetch sees the context's view.
class FetchWithUnsavedWork : public ::testing::Test
{
protected:
    void SetUp() override
    {
        container = openStore(dir.filePath(QStringLiteral("Corvane.sqlite")));
        auto &context = container->mainContext();
        const char *titles[] = {"a", "b", "c", "d", "e"};
        for (int i = 0; i < 5; ++i) {
            // The index is also the duration in seconds, so "e" lasts 4 and is the one stored
            // dictation that passes a predicate of more than 3 seconds.
            context.insert(
                Recording::make(QUuid::createUuid(), kBase.addSecs(60 * i), i, std::nullopt,
                                i % 2 == 0 && i > 0 ? RecordingSource::dictation : RecordingSource::microphone,
                                QString::fromLatin1(titles[i])));
        }
        // Everything before this save is in the file, everything after it is known to this context
        // alone; the tests depend on that line between the two.
        context.save();
        for (const auto &recording : context.fetch<Recording>()) {
            if (recording->title() == QLatin1String("b"))
                recording->setTitle(QStringLiteral("z"));
            if (recording->title() == QLatin1String("d"))
                context.deleteModel(recording);
        }
        // "f" is inserted last but dated a minute before "a", so insertion order and date order
        // put it at opposite ends. Its duration of 9 lets it pass the combined predicate along
        // with "e".
        context.insert(Recording::make(QUuid::createUuid(), kBase.addSecs(-60), 9, std::nullopt,
                                       RecordingSource::dictation, QStringLiteral("f")));
    }

    // The identities of what the descriptor fetches, in its order.
    std::vector<PersistentIdentifier> fetchedIdentities(ModelContext &context,
                                                        const FetchDescriptor<Recording> &descriptor)
    {
        // Takes the identities from fully fetched records, which makes it the yardstick that
        // fetchIdentifiers is compared with.
        std::vector<PersistentIdentifier> identities;
        for (const auto &recording : context.fetch(descriptor))
            identities.push_back(recording->persistentModelID());
        return identities;
    }

    QStringList titles(const FetchDescriptor<Recording> &descriptor)
    {
        QStringList result;
        for (const auto &recording : container->mainContext().fetch(descriptor))
            result.append(recording->title());
        return result;
    }

    // Declared before the container because members are destroyed in reverse order: the store is
    // closed before its directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
};

TEST_F(FetchWithUnsavedWork, PredicatesSortsAndLimitsSeeTheContextsView)
{
    using K = Recording::Keys;
    struct Case
    {
        const char *name;
        FetchDescriptor<Recording> descriptor;
        QStringList expected;
    };
    // No limit and a limit of 0 are different requests: nullopt returns every match, 0 returns
    // none.
    auto by = [](Predicate<Recording> predicate, std::vector<SortDescriptor<Recording>> sort = {},
                 std::optional<qint64> limit = std::nullopt) {
        FetchDescriptor<Recording> d;
        d.predicate = std::move(predicate);
        d.sortBy = std::move(sort);
        d.fetchLimit = limit;
        return d;
    };
    const auto newestFirst = std::vector{SortDescriptor<Recording>::reverse(K::createdAt)};
    const auto byTitle = std::vector{SortDescriptor<Recording>::forward(K::title)};
    // By date the view runs "f" (-1 minute), "a" (0), "z" (1), "c" (2), "e" (4). Oldest first with
    // a limit of one must therefore give the unsaved "f"; a limit applied to the stored rows alone
    // would give "a". "d" is a microphone recording as well, but the negation leaves it out
    // because it is deleted.
    const Case cases[] = {
        {"everything, in the order first stored", {}, {"a", "z", "c", "e", "f"}},
        {"newest first", by({}, newestFirst), {"e", "c", "z", "a", "f"}},
        {"newest two", by({}, newestFirst, 2), {"e", "c"}},
        {"by title, changed title counts", by({}, byTitle), {"a", "c", "e", "f", "z"}},
        {"the old title no longer matches", by(K::title == QStringLiteral("b")), {}},
        {"the new title matches", by(K::title == QStringLiteral("z")), {"z"}},
        {"a deleted record never matches", by(K::title == QStringLiteral("d")), {}},
        {"dictations, oldest first",
         by(K::source == RecordingSource::dictation, {SortDescriptor<Recording>::forward(K::createdAt)}),
         {"f", "c", "e"}},
        {"combined predicate", by(K::source == RecordingSource::dictation && K::durationSeconds > 3.0), {"e", "f"}},
        {"negation", by(!(K::source == RecordingSource::dictation)), {"a", "z"}},
        {"limit one with an unsaved newest", by({}, {SortDescriptor<Recording>::forward(K::createdAt)}, 1), {"f"}},
        {"limit zero", by({}, {}, 0), {}},
    };
    // The fetch, the count and the identity list must agree for each descriptor, limit included:
    // "newest two" counts 2, not 5.
    for (const auto &c : cases) {
        EXPECT_EQ(titles(c.descriptor), c.expected) << c.name;
        EXPECT_EQ(container->mainContext().fetchCount(c.descriptor), c.expected.size()) << c.name;
        EXPECT_EQ(container->mainContext().fetchIdentifiers(c.descriptor),
                  fetchedIdentities(container->mainContext(), c.descriptor))
            << c.name;
    }
}

// Without unsaved work the store counts the rows and lists their identities
// itself; each answer is what a fetch returns, in the context that saved and
// in one that never held the records.
TEST_F(FetchWithUnsavedWork, CountsAndIdentitiesAfterTheSaveAreWhatAFetchReturns)
{
    using K = Recording::Keys;
    // The file now holds five rows, "a", "z", "c", "e" and "f", and the main context has no
    // pending work left.
    container->mainContext().save();
    auto other = container->makeContext();
    const struct
    {
        const char *name;
        Predicate<Recording> predicate;
        std::optional<qint64> limit;
        qint64 expected;
    } cases[] = {
        {"everything", {}, std::nullopt, 5},
        {"dictations", K::source == RecordingSource::dictation, std::nullopt, 3},
        {"combined", K::source == RecordingSource::dictation && K::durationSeconds > 3.0, std::nullopt, 2},
        {"the deleted title", K::title == QStringLiteral("d"), std::nullopt, 0},
        {"limited below the count", {}, 2, 2},
        {"limited above the count", {}, 9, 5},
        {"limit zero", {}, 0, 0},
    };
    // Each case runs in both contexts, and the identity lists are compared unsorted, by date and
    // by title. Dates and titles are all different here, so either sort gives exactly one right
    // order.
    for (const auto &c : cases) {
        FetchDescriptor<Recording> descriptor;
        descriptor.predicate = c.predicate;
        descriptor.fetchLimit = c.limit;
        for (ModelContext *context : {&container->mainContext(), other.get()}) {
            EXPECT_EQ(context->fetchCount(descriptor), c.expected) << c.name;
            EXPECT_EQ(qint64(context->fetch(descriptor).size()), c.expected) << c.name;
            for (const auto &sort : {std::vector<SortDescriptor<Recording>>{},
                                     {SortDescriptor<Recording>::reverse(K::createdAt)},
                                     {SortDescriptor<Recording>::forward(K::title)}}) {
                descriptor.sortBy = sort;
                EXPECT_EQ(context->fetchIdentifiers(descriptor), fetchedIdentities(*context, descriptor)) << c.name;
            }
            // The descriptor is shared by both contexts, so the last sort is cleared before the
            // next one counts and fetches.
            descriptor.sortBy = {};
        }
    }
}

TEST_F(FetchWithUnsavedWork, AnotherContextSeesOnlyWhatWasSaved)
{
    auto other = container->makeContext();
    QStringList seen;
    for (const auto &recording : other->fetch<Recording>())
        seen.append(recording->title());
    // The pending title "z", the deletion of "d" and the new "f" belong to the main context until
    // it saves, so this one still reads the five rows as first stored.
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                           QStringLiteral("e")}));
    container->mainContext().save();
    seen.clear();
    for (const auto &recording : other->fetch<Recording>())
        seen.append(recording->title());
    // Objects the other context already held keep their values until it
    // fetches again; rows deleted elsewhere are gone from its results.
    EXPECT_FALSE(seen.contains(QStringLiteral("d")));
    EXPECT_TRUE(seen.contains(QStringLiteral("f")));
}

TEST(FetchFilters, CodeOverRecordsNarrowsAfterThePredicate)
{
    auto container = ModelContainerFactory::makeInMemoryContainer();
    auto &context = container->mainContext();
    // All six share one creation date and no sort is given, so the result comes in the order of
    // storing, "t0" first.
    for (int i = 0; i < 6; ++i)
        context.insert(Recording::make(QUuid::createUuid(), kBase, i, std::nullopt, RecordingSource::microphone,
                                       QStringLiteral("t%1").arg(i)));
    context.save();
    FetchDescriptor<Recording> descriptor;
    descriptor.predicate = Recording::Keys::durationSeconds >= 2.0;
    // The predicate leaves durations 2 to 5, this code keeps 2 and 4 of them, and the limit of one
    // then leaves "t2".
    descriptor.filter = [](const Recording &r) { return int(r.durationSeconds()) % 2 == 0; };
    descriptor.fetchLimit = 1;
    const auto found = context.fetch(descriptor);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->title(), QStringLiteral("t2"));
}

TEST(FetchFilters, InputTextIsAValueNeverSql)
{
    auto container = ModelContainerFactory::makeInMemoryContainer();
    auto &context = container->mainContext();
    // The text holds both kinds of SQL quote, a condition that is true for every row, a second
    // statement and a comment mark, so it would change the query if it were pasted into it.
    const QString hostile = QStringLiteral("x' OR '1'='1\"; DROP TABLE \"Recording\"; --");
    context.insert(Recording::make(QUuid::createUuid(), kBase, 0, std::nullopt, RecordingSource::microphone,
                                   QStringLiteral("plain")));
    context.insert(Recording::make(QUuid::createUuid(), kBase, 0, std::nullopt, RecordingSource::microphone, hostile));
    context.save();
    FetchDescriptor<Recording> descriptor;
    descriptor.predicate = Recording::Keys::title == hostile;
    const auto found = context.fetch(descriptor);
    // One match shows that the OR inside the text did not select "plain" too; the two rows counted
    // at the end show that the table is still there.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->title(), hostile);
    EXPECT_EQ(context.fetch<Recording>().size(), 2u);
}

TEST(FetchFilters, ARecordClassOutsideTheSchemaIsAClearError)
{
    // A 1.0.0 container does not know takes.
    auto container = std::make_unique<ModelContainer>(CorvaneSchemaV1::schema(), CorvaneMigrationPlan::plan(),
                                                      ModelConfiguration::inMemory());
    // The schema decides this, not the data: an unknown class must throw rather than look like a
    // class with no records.
    EXPECT_THROW(container->mainContext().fetch<Take>(), StoreError);
}

} // namespace

namespace {

TEST(DamagedRows, ARowWhoseValueNoLongerDecodesIsLeftOutAndLeftOnDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    {
        // The inner scope closes this container before the file is edited, and the fetch further
        // down uses a new one, so the row is decoded from disk and not taken from an object still
        // held.
        auto container = openStore(path);
        for (const char *title : {"good", "damaged"})
            container->mainContext().insert(Recording::make(QUuid::createUuid(), kBase, 1.0, std::nullopt,
                                                            RecordingSource::microphone, QString::fromLatin1(title)));
        container->mainContext().save();
    }
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // Written through SQLite itself, because the model's setter takes a RecordingSource and has no
    // way to express a text that is none of its values.
    ASSERT_EQ(
        sqlite3_exec(db, "UPDATE Recording SET source = 'hologram' WHERE title = 'damaged'", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    auto container = openStore(path);
    auto &context = container->mainContext();
    const auto recordings = context.fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings.front()->title(), QStringLiteral("good"));
    // Saving other work does not touch the damaged row.
    // Listed by identity without being read, it reads as nothing.
    const auto identities = context.fetchIdentifiers<Recording>();
    // Listing identities does not decode the rows, so both are there, in stored order: "good"
    // first, the damaged one last. Only asking for the record behind the second gives null.
    ASSERT_EQ(identities.size(), 2u);
    EXPECT_EQ(context.model<Recording>(identities.front()), recordings.front());
    EXPECT_EQ(context.model<Recording>(identities.back()), nullptr);
    recordings.front()->setTitle(QStringLiteral("still good"));
    context.save();
    EXPECT_EQ(readText(path, QStringLiteral("SELECT source FROM Recording WHERE title = 'damaged'")),
              QStringLiteral("hologram"));
}

} // namespace

namespace {

TEST(IdentityLookUp, FindsStoredRecordsOnlyInTheirOwnStore)
{
    auto container = ModelContainerFactory::makeInMemoryContainer();
    auto &context = container->mainContext();
    auto kept = Recording::make();
    auto removed = Recording::make();
    context.insert(kept);
    context.insert(removed);
    context.save();
    // The identities are kept as values of their own, so the removed one can still be looked up
    // after its record is gone.
    const auto keptID = kept->persistentModelID();
    const auto removedID = removed->persistentModelID();
    EXPECT_NE(keptID, removedID);

    context.deleteModel(removed);
    EXPECT_FALSE(context.model(removedID)); // deleted, even before the save
    context.save();
    // A new context has no deletion of its own to remember, so this answer has to come from the
    // store.
    EXPECT_FALSE(container->makeContext()->model(removedID));
    // Compares pointers: within one context the look-up returns the very object that was inserted,
    // not a second copy of the record.
    EXPECT_EQ(context.model<Recording>(keptID), kept);
    EXPECT_FALSE(context.model<Transcript>(keptID)); // asked for the wrong class

    // The same row number in another store is another record.
    auto elsewhere = ModelContainerFactory::makeInMemoryContainer();
    // Gives the other store a row of its own, so the look-up cannot fail merely because that store
    // is empty.
    elsewhere->mainContext().insert(Recording::make());
    elsewhere->mainContext().save();
    EXPECT_FALSE(elsewhere->mainContext().model(keptID));
    EXPECT_EQ(context.fetchCount<Recording>(), 1);
}

} // namespace

// A condition on the record a relationship names runs in the store, so a
// fetch keeps its limit in SQL: the library's lists leave out translations
// and transcripts whose recording is in the trash without reading the rest
// of the library.
TEST(RelatedPredicates, TheLibrarysTranscriptsAreChosenInSqlWithTheLimit)
{
    QTemporaryDir dir;
    auto container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                      ModelConfiguration::file(dir.filePath("Corvane.sqlite")));
    auto &context = container->mainContext();
    // Newest first: "trashed", "translation", "bare" (no recording), "kept", "old".
    auto make = [&](const char *name, int minutes, bool withRecording) {
        // The label is stored as the transcript's language, and the checks below recognise the
        // transcripts by it.
        auto transcript = Transcript::make(QUuid::createUuid(), kBase.addSecs(60 * minutes), QString::fromLatin1(name));
        if (withRecording) {
            auto recording = Recording::make(QUuid::createUuid(), kBase, 1, std::nullopt, RecordingSource::microphone,
                                             QString::fromLatin1(name));
            context.insert(recording);
            transcript->setRecording(recording);
        }
        context.insert(transcript);
        return transcript;
    };
    make("old", 1, true);
    auto kept = make("kept", 2, true);
    make("bare", 3, false);
    auto translation = make("translation", 4, false);
    // A parent transcript is what marks a translation, so this one is left out of the library
    // although, like "bare", it has no recording.
    translation->setParentTranscriptID(kept->id());
    auto trashed = make("trashed", 5, true);
    trashed->recording()->setDeletedAt(kBase);
    context.save();

    FetchDescriptor<Transcript> newest;
    newest.predicate = Transcript::listedInLibrary();
    newest.sortBy = {SortDescriptor<Transcript>::reverse(Transcript::Keys::createdAt)};
    // The two newest, "trashed" and "translation", are both left out. Cutting to two rows before
    // applying the condition would return nothing; the right answer is "bare" and "kept".
    newest.fetchLimit = 2;
    // Captures the descriptor by reference, so the limit lifted further down applies to later
    // calls as well.
    const auto languages = [&](ModelContext &from) {
        QStringList names;
        for (const auto &transcript : from.fetch(newest))
            names << transcript->language();
        return names;
    };
    {
        // The trace lives only in this block and around one fetch, so the statement examined below
        // is the one that fetch ran.
        StatementTrace trace(container->database().handle());
        EXPECT_EQ(languages(context), (QStringList{"bare", "kept"}));
        const QString select = trace.reading(QStringLiteral("Transcript")).value(0);
        // The limit and the condition on the recording must both be in the SQL itself; the right
        // two names alone would not show that they were not applied in memory.
        EXPECT_TRUE(select.contains(QStringLiteral(" LIMIT ?"))) << select.toStdString();
        EXPECT_TRUE(select.contains(QStringLiteral("EXISTS (SELECT"))) << select.toStdString();
        // The newest are read from the end of the creation-date index, a few
        // rows, not sorted out of the whole table.
        QStringList plan;
        // EXPLAIN QUERY PLAN describes the statement without running it, so its parameters can
        // stay unbound. The readable description is the last column of each row.
        for (const auto &row : container->database().query(QLatin1String("EXPLAIN QUERY PLAN ") + select))
            plan << std::get<QString>(row.back());
        EXPECT_TRUE(plan.join(u'\n').contains(QStringLiteral("USING INDEX Transcript_createdAt")))
            << plan.join(u'\n').toStdString();
    }
    newest.fetchLimit = std::nullopt;
    EXPECT_EQ(languages(context), (QStringList{"bare", "kept", "old"}));

    // Unsaved work is matched in memory the same way: the kept transcript's
    // recording trashed, the trashed one's restored.
    kept->recording()->setDeletedAt(kBase);
    trashed->recording()->setDeletedAt(std::nullopt);
    trashed->setLanguage(QStringLiteral("restored"));
    kept->setLanguage(QStringLiteral("kept now"));
    // "restored" comes back in with its recording out of the trash, and "kept now" drops out
    // because its recording went in. The store still holds the opposite state of both at this
    // point.
    EXPECT_EQ(languages(context), (QStringList{"restored", "bare", "old"}));
    context.save();
    // The new context has no unsaved work, so the same list now has to come from the saved rows.
    auto other = container->makeContext();
    EXPECT_EQ(languages(*other), (QStringList{"restored", "bare", "old"}));

    // Its negation holds for a transcript without a recording, in the store
    // as in memory (a NULL link is not "unknown").
    FetchDescriptor<Transcript> outside;
    // The inner condition needs a recording that is not in the trash. Its negation therefore takes
    // in transcripts with a trashed recording ("kept now") and those with none ("translation" and
    // "bare").
    outside.predicate = !related(Transcript::Keys::recording, Recording::Keys::deletedAt == std::nullopt);
    outside.sortBy = newest.sortBy;
    const auto outsideLanguages = [&](ModelContext &from) {
        QStringList names;
        for (const auto &transcript : from.fetch(outside))
            names << transcript->language();
        return names;
    };
    EXPECT_EQ(outsideLanguages(*other), (QStringList{"translation", "bare", "kept now"}));
    // One unsaved change is enough to make this context match pending work too, so the negation is
    // checked in memory after the store has answered it.
    kept->setLanguage(QStringLiteral("kept, unsaved"));
    EXPECT_EQ(outsideLanguages(context), (QStringList{"translation", "bare", "kept, unsaved"}));
}
