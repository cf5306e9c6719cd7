/*
 * Runs dictations through a real RecordingPipeline whose engine replays fixed segments and whose
 * paste service only records, then compares what was delivered, what was stored and what the
 * outcome reports. A small fixture joins harness, engine, paste fake and pipeline; tests that need
 * a failing service or a special request build those parts by hand. Settings go into the harness
 * defaults before a run. Stored results are read back through the harness instead of being taken
 * from the pipeline's own objects. The parsing of retention policies and the check on grammar
 * answers are also tested directly, without a run.
 */
#include "Corvane/Pipeline/DictationGrammarFix.h"
#include "Corvane/Pipeline/DictationRetentionPolicy.h"
#include "Corvane/Pipeline/DictationTextCorrector.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Integrations/TextDelivery/FakeAccessibilityTextInserter.h"
#include "Integrations/TextDelivery/FakePasteService.h"
#include "PipelineHarness.h"
#include "Platform/Store/SqliteDatabase.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

using Event = TranscriptionEvent;

// The harness is declared first, so it is built before the pipeline that uses its services and, as
// members are destroyed in reverse order, outlives it.
struct Dictation
{
    PipelineHarness h;
    std::shared_ptr<FakePasteService> paste = std::make_shared<FakePasteService>();
    std::shared_ptr<ScriptedTranscriptionEngine> engine;
    std::unique_ptr<RecordingPipeline> pipeline;

    // The engine is scripted with a single completed event that carries all segments. With
    // withPaste false the paste member still exists but is not connected to the pipeline, so its
    // list of pastes says nothing about such a run.
    explicit Dictation(TranscriptionSegmentList segments, bool withPaste = true)
        : engine(std::make_shared<ScriptedTranscriptionEngine>(
            QList<Event>{Event::completed(ScriptedTranscriptionEngine::result(std::move(segments)))}))
    {
        auto services = h.services(engine);
        if (withPaste)
            services.pasteService = paste;
        pipeline = std::make_unique<RecordingPipeline>(std::move(services));
    }

    // Blocks until the run is over, so callers can inspect pastes, status and store straight away.
    // The pid is a fixed value that tests look for again in the recorded paste.
    DictationOutcome run(QString title = {})
    {
        DictationRequest request;
        request.audioURL = h.placeholderAudio(QStringLiteral("dictation.wav"));
        request.title = std::move(title);
        request.target.pid = 4242;
        return runTask(pipeline->transcribeDictation(request));
    }
};

// Only inserts into the context. The caller has to save before the rows can be found in the store.
std::shared_ptr<Recording> dictationAt(ModelContext &context, QDateTime createdAt,
                                       RecordingSource source = RecordingSource::dictation,
                                       std::optional<QDateTime> deletedAt = std::nullopt)
{
    auto recording = Recording::make(QUuid::createUuid(), createdAt, 1.0, std::nullopt, source, QStringLiteral("d"),
                                     deletedAt);
    context.insert(recording);
    return recording;
}

} // namespace

TEST(DictationRetentionPolicy, ParsesOnlyWhatItWrites)
{
    struct Case
    {
        const char *text;
        std::optional<DictationRetentionPolicy> expected;
    };
    // The lowest accepted count is 1 for both kinds, and lastDays also has a ceiling of 36500. A
    // plus sign and leading zeros are tolerated (+3 reads as 3, 007 as 7), but a space, a line
    // break or any other trailing character makes the whole text none. 9223372036854775807 is the
    // largest signed 64-bit number, so one more is refused rather than wrapped to a negative
    // count.
    const Case cases[] = {
        {"all", DictationRetentionPolicy::all()},
        {"lastN:20", DictationRetentionPolicy::lastN(20)},
        {"lastN:+3", DictationRetentionPolicy::lastN(3)},
        {"lastDays:7", DictationRetentionPolicy::lastDays(7)},
        {"lastN:-5", std::nullopt}, // would delete every dictation
        {"lastDays:-1", std::nullopt},
        {"lastN:0", std::nullopt},
        {"lastDays:0", std::nullopt},
        {"lastN:1", DictationRetentionPolicy::lastN(1)},
        {"lastN:007", DictationRetentionPolicy::lastN(7)},
        {"lastN:9223372036854775807", DictationRetentionPolicy::lastN(9223372036854775807LL)},
        {"lastN:9223372036854775808", std::nullopt},
        {"lastN: 5", std::nullopt},
        {"lastN:+", std::nullopt},
        {"lastn:5", std::nullopt},
        {" all", std::nullopt},
        {"lastN:", std::nullopt},
        {"lastN:2x", std::nullopt},
        {"lastN:50\n", std::nullopt}, // a hand edit's line break is no digit
        {"lastDays:7\n", std::nullopt},
        {"all\n", std::nullopt},
        {"lastDays:36500", DictationRetentionPolicy::lastDays(36500)},
        {"lastDays:36501", std::nullopt}, // past any cutoff a clock can name
        {"lastDays:9223372036854775807", std::nullopt},
        {"forever", std::nullopt},
        {"", std::nullopt},
        {"All", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DictationRetentionPolicy::fromStorageString(QString::fromUtf8(c.text)), c.expected);
    }
    // There are two text forms: the description puts the count in parentheses, while the storage
    // string uses the colon that fromStorageString reads.
    EXPECT_EQ(DictationRetentionPolicy::lastN(50).description(), QStringLiteral("lastN(50)"));
    EXPECT_EQ(DictationRetentionPolicy::lastDays(30).storageString(), QStringLiteral("lastDays:30"));
}

TEST(Dictation, TheTextIsDeliveredInSpokenOrderAndTheRunIsKept)
{
    // The segments are handed over out of order on purpose. Joined as they arrive they would read
    // "third first second"; only ordering them by start time gives the expected text.
    Dictation d({seg(2, 3, "third"), seg(0, 1, "first"), seg(1, 2, "second")});
    // A title of nothing but spaces counts as no title, which is why the stored recording is
    // expected to carry the generated "Dictation at ..." one.
    const auto outcome = d.run(QStringLiteral("  "));
    ASSERT_NE(outcome.transcript, nullptr);
    EXPECT_FALSE(outcome.pasteError);
    ASSERT_EQ(d.paste->pastes().size(), 1);
    EXPECT_EQ(d.paste->pastes().front(),
              (FakePasteService::Paste{QStringLiteral("first second third"), 4242, PasteMode::verbatim}));
    EXPECT_EQ(d.pipeline->status(), PipelineStatus::completed());
    const auto reader = d.h.open();
    const auto recordings = reader->mainContext().fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings.front()->source(), RecordingSource::dictation);
    EXPECT_TRUE(recordings.front()->title().startsWith(QLatin1String("Dictation at ")));
    EXPECT_EQ(recordings.front()->transcript()->engineProvider(), QStringLiteral("local-whisper"));
    EXPECT_TRUE(d.h.analytics->single(QStringLiteral("transcription_completed")));
}

// The engine writes a segment's text with the space that went before it
// (" She asked."): typed as a person types, one space between the words of
// consecutive segments, none in front, nothing for a blank segment.
TEST(Dictation, SegmentsAreTypedWithOneSpaceBetweenAndNoneInFront)
{
    // The blank middle segment must drop out before joining: kept as an empty piece it would leave
    // two spaces between the sentences. The space after the last full stop goes as well.
    Dictation d({seg(0, 1, " She asked."), seg(1, 2, " "), seg(2, 3, "  He reads it. ")});
    d.run();
    ASSERT_EQ(d.paste->pastes().size(), 1);
    EXPECT_EQ(d.paste->pastes().front().text, QStringLiteral("She asked. He reads it."));
}

TEST(Dictation, WithHistoryOffNothingIsStoredButTheTextIsStillDelivered)
{
    Dictation d({seg(0, 1, "hello")});
    // The pipeline already exists at this point, so the switch has to take effect when a dictation
    // runs, not when the pipeline is built.
    d.h.defaults->setValue(PipelineSettings::dictationHistoryEnabled, false);
    const auto outcome = d.run();
    ASSERT_NE(outcome.transcript, nullptr);
    EXPECT_EQ(d.pipeline->status(), PipelineStatus::completed());
    EXPECT_EQ(d.paste->pastes().size(), 1);
    EXPECT_EQ(d.h.storedCount<Recording>(), 0);
    d.h.context().save(); // nothing of the run rides along with a later save
    EXPECT_EQ(d.h.storedCount<Transcript>(), 0);
    // The completed event goes with a stored run: the test with history on expects it, this one
    // expects none.
    EXPECT_FALSE(d.h.analytics->single(QStringLiteral("transcription_completed")));
}

TEST(Dictation, DeliveryFallsBackAndReportsWhatWentWrong)
{
    {
        // A missing paste service is not reported as a paste error. The outcome looks like a
        // success, and the log line is the only sign that nothing was pasted.
        LogCapture log;
        Dictation d({seg(0, 1, "hi")}, false);
        const auto outcome = d.run();
        EXPECT_NE(outcome.transcript, nullptr);
        EXPECT_FALSE(outcome.pasteError);
        EXPECT_TRUE(
            log.contains(QStringLiteral("pasteService is nil — dictation transcript persisted but not pasted.")));
    }
    {
        // Built by hand because both delivery services have to throw here. The request asks for
        // the accessibility inserter, yet the error in the outcome must be the one from the paste
        // service, with its pid 7, and not the inserter's "no focus". The transcript is still
        // returned: a failed delivery does not undo the dictation.
        PipelineHarness h;
        auto engine = std::make_shared<ScriptedTranscriptionEngine>(
            QList<Event>{Event::completed(ScriptedTranscriptionEngine::result({seg(0, 1, "hi")}))});
        auto services = h.services(engine);
        services.pasteService = std::make_shared<FakePasteService>(
            std::make_exception_ptr(PasteError::targetAppGone(7)));
        auto inserter = std::make_shared<FakeAccessibilityTextInserter>(
            std::make_exception_ptr(std::runtime_error("no focus")));
        services.accessibilityInserter = inserter;
        RecordingPipeline pipeline(std::move(services));
        DictationRequest request;
        request.audioURL = h.placeholderAudio();
        request.target.pid = 7;
        request.strategy = DictationInsertionStrategy::accessibility;
        const auto outcome = runTask(pipeline.transcribeDictation(request));
        ASSERT_TRUE(outcome.pasteError);
        EXPECT_EQ(*outcome.pasteError, PasteError::targetAppGone(7));
        EXPECT_NE(outcome.transcript, nullptr);
    }
}

TEST(Dictation, AFailedSaveDeliversNothingAndSkipsRetention)
{
    Dictation d({seg(0, 1, "hello")});
    d.h.defaults->setValue(PipelineSettings::dictationRetentionPolicy, QStringLiteral("lastDays:1"));
    // Two days old under a one-day policy, so this recording would be soft-deleted if retention
    // ran. That it stays live is the evidence that retention was skipped.
    const auto older = dictationAt(d.h.context(), QDateTime::currentDateTimeUtc().addDays(-2));
    d.h.context().save();
    // The trigger is part of the database file, so it also stops inserts made through the
    // pipeline's own connection. It aborts the first segment insert, which makes the save fail
    // while the older recording is already stored.
    SqliteDatabase(d.h.storePath, SqliteDatabase::OpenMode::existingOnly)
        .execute(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON \"Segment\" BEGIN SELECT RAISE(ABORT, 'no space'); END"));
    const auto outcome = d.run();
    // The failure does not come out of the run as an exception: the caller sees a null transcript,
    // and the reason is in the pipeline's status message.
    EXPECT_EQ(outcome.transcript, nullptr);
    EXPECT_TRUE(d.pipeline->status().message.startsWith(QLatin1String("Dictation save failed: ")));
    EXPECT_TRUE(d.paste->pastes().isEmpty());
    EXPECT_FALSE(older->deletedAt().has_value());
    const auto failed = d.h.analytics->single(QStringLiteral("transcription_failed"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->properties.at(QStringLiteral("ingest_source")), AnalyticsValue(QStringLiteral("dictation")));
}

TEST(Dictation, RetentionSoftDeletesOnlyLiveDictationsBeyondThePolicy)
{
    struct Case
    {
        const char *name;
        std::optional<QString> policy;
        // Listed in ascending order, because the result is collected from a std::map keyed by age
        // and compared as a vector.
        std::vector<int> ageInHoursOfDeleted; // of the four live dictations aged 1, 30, 50 and 80 hours
    };
    // One day is 24 hours, so lastDays:1 takes the ages 30, 50 and 80; three days are 72 hours, so
    // lastDays:3 takes only 80. The ages lie hours away from these cutoffs, so the time the test
    // itself needs cannot change a result. Texts that do not parse as a policy delete nothing, and
    // that covers both huge day counts, which are above 36500. With no setting the limit is 50,
    // and four dictations stay below it.
    const Case cases[] = {
        {"lastN:2 keeps the two newest", QStringLiteral("lastN:2"), {50, 80}},
        {"lastN:1 keeps the newest", QStringLiteral("lastN:1"), {30, 50, 80}},
        {"lastN:0 never empties the history: nothing is deleted", QStringLiteral("lastN:0"), {}},
        {"lastDays:0 never empties the history: nothing is deleted", QStringLiteral("lastDays:0"), {}},
        {"a trailing line break is no number: nothing is deleted", QStringLiteral("lastN:1\n"), {}},
        {"a huge day count never overflows into the future", QStringLiteral("lastDays:106751991167300"), {}},
        {"the largest day count", QStringLiteral("lastDays:9223372036854775807"), {}},
        {"a century keeps them all", QStringLiteral("lastDays:36500"), {}},
        {"lastDays:1", QStringLiteral("lastDays:1"), {30, 50, 80}},
        {"lastDays:3", QStringLiteral("lastDays:3"), {80}},
        {"all", QStringLiteral("all"), {}},
        {"a negative count is refused: nothing is deleted", QStringLiteral("lastN:-5"), {}},
        {"absent: the standard 50", std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PipelineHarness h;
        if (c.policy)
            h.defaults->setValue(PipelineSettings::dictationRetentionPolicy, *c.policy);
        // Taken once, so that all ages are measured from the same moment and the deletion date of
        // the trashed recording can be compared exactly below.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        std::map<int, std::shared_ptr<Recording>> byAge;
        for (const int hours : {1, 30, 50, 80})
            byAge[hours] = dictationAt(h.context(), now.addSecs(-hours * 3600));
        // Both are 30 days old, beyond the cutoffs of lastDays:1 and lastDays:3. The first must
        // survive because it is not a dictation, the second must keep its earlier deletion date
        // instead of getting a new one.
        const auto memo = dictationAt(h.context(), now.addDays(-30), RecordingSource::microphone);
        const auto trashed = dictationAt(h.context(), now.addDays(-30), RecordingSource::dictation, now.addDays(-2));
        h.context().save();

        auto pipeline = h.pipeline();
        // Called directly, because a dictation run would add a fifth, newest recording and shift
        // the counts.
        pipeline->applyDictationRetention();

        std::vector<int> deleted;
        for (const auto &[hours, recording] : byAge) {
            if (recording->deletedAt())
                deleted.push_back(hours);
        }
        EXPECT_EQ(deleted, c.ageInHoursOfDeleted);
        EXPECT_FALSE(memo->deletedAt().has_value());
        EXPECT_EQ(trashed->deletedAt(), now.addDays(-2));
        // Stored, not only changed in memory.
        qint64 storedDeleted = 0;
        const auto reader = h.open();
        for (const auto &recording : reader->mainContext().fetch<Recording>()) {
            // The trashed recording is a deleted dictation in every case, so it is left out by id.
            // For lastN:2 that leaves the ones aged 50 and 80 hours, which makes two.
            if (recording->source() == RecordingSource::dictation && recording->deletedAt()
                && recording->id() != trashed->id())
                ++storedDeleted;
        }
        EXPECT_EQ(storedDeleted, qint64(c.ageInHoursOfDeleted.size()));
    }
}

TEST(DictationGrammarFix, AnAnswerReplacesTheDictationOnlyWhenItLooksLikeACorrection)
{
    const QString said = QStringLiteral(
        "so i think we should move the launch to next week because the tests are not done");
    struct Case
    {
        const char *name;
        QString answer;
        std::optional<QString> accepted;
    };
    // An accepted answer comes back trimmed; none means the answer is refused. The spoken text has
    // 17 words, so the two-word summary is far too short and the explanation far too long. The
    // explanation even ends with the right correction, but no part of an answer is cut out and
    // used: it is taken whole or not at all.
    const Case cases[] = {
        {"a correction, trimmed",
         QStringLiteral("  So I think we should move the launch to next week, because the tests are not done.\n"),
         QStringLiteral("So I think we should move the launch to next week, because the tests are not done.")},
        {"white space only", QStringLiteral(" \n\t"), std::nullopt},
        {"a summary", QStringLiteral("Launch delayed."), std::nullopt},
        {"an explanation",
         QStringLiteral(
             "Here is the corrected text with an explanation of every change I made: I capitalised the first "
             "word, added a comma before because, and ended the sentence with a full stop as English "
             "punctuation requires. So I think we should move the launch to next week, because the "
             "tests are not done."),
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DictationGrammarFix::acceptCorrection(said, c.answer), c.accepted);
    }
    // A very short dictation may gain its punctuation.
    EXPECT_EQ(DictationGrammarFix::acceptCorrection(QStringLiteral("ok"), QStringLiteral("OK.")),
              QStringLiteral("OK."));
}

namespace {

// Answers with a fixed text, or throws; notes what it was asked.
class ScriptedCorrector final : public DictationTextCorrector
{
public:
    // No answer stands for a provider that cannot be reached: correct() then throws.
    explicit ScriptedCorrector(std::optional<QString> answer)
        : m_answer(std::move(answer))
    {
    }
    QCoro::Task<QString> correct(QString instructions, QString text, QString language) override
    {
        // Noted before the possible throw, so that a test can check the question even when the
        // provider fails. Each call overwrites the previous one.
        asked = {instructions, text, language};
        if (!m_answer)
            throw std::runtime_error("provider unreachable");
        // Returns a copy, so the scripted answer stays in place for another call.
        co_return QString(*m_answer);
    }
    QStringList asked;

private:
    std::optional<QString> m_answer;
};

} // namespace

TEST(Dictation, TheGrammarFixChangesOnlyTheDeliveredTextAndOnlyWhenItIsACorrection)
{
    struct Case
    {
        const char *name;
        std::optional<QString> answer;
        QString delivered;
    };
    // The two segments below joined with one space. It serves both as the text the corrector must
    // be asked about and as the fallback when its answer is refused.
    const QString verbatim = QStringLiteral("we meet at ten tomorrow in the big room");
    // The first answer has line breaks around it, and the delivered text must not. In the other
    // three cases the dictation goes out as spoken: a bad or missing correction may never cost the
    // user the text.
    const Case cases[] = {
        {"a correction", QStringLiteral("\n We meet at ten tomorrow in the big room.\n"),
         QStringLiteral("We meet at ten tomorrow in the big room.")},
        {"a summary is refused", QStringLiteral("Meeting."), verbatim},
        {"blank is refused", QStringLiteral("   "), verbatim},
        {"a failing provider", std::nullopt, verbatim},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dictation d({seg(0, 2, "we meet at ten"), seg(2, 4, "tomorrow in the big room")});
        auto corrector = std::make_shared<ScriptedCorrector>(c.answer);
        DictationRequest request;
        request.audioURL = d.h.placeholderAudio();
        request.target.pid = 4242;
        // The language is passed on as the request gives it. The text is English and the context
        // says "de", so a language detected from the text would fail the check of what was asked.
        request.grammarFix = GrammarFixContext{corrector, QStringLiteral("de")};
        const auto outcome = runTask(d.pipeline->transcribeDictation(request));
        ASSERT_NE(outcome.transcript, nullptr);
        ASSERT_EQ(d.paste->pastes().size(), 1);
        EXPECT_EQ(d.paste->pastes().front().text, c.delivered);
        // Its own instructions, the text, and the language it is in.
        EXPECT_EQ(corrector->asked, (QStringList{DictationGrammarFix::instructions(), verbatim, QStringLiteral("de")}));
        EXPECT_TRUE(corrector->asked.front().startsWith(QLatin1String("Fix grammar and punctuation")));
        // The stored transcript keeps what was said.
        const auto reader = d.h.open();
        auto segments = reader->mainContext().fetch<Segment>();
        ASSERT_EQ(segments.size(), 2u);
        // Holds for the failing provider too: an exception from the corrector must not turn the
        // run into a failed one.
        EXPECT_EQ(d.pipeline->status(), PipelineStatus::completed());
    }
}

// Without a target captured at the start, the transcript is kept but the
// text goes nowhere (not into whatever has the focus now); with one, the
// caller hears that the text is ready just before it is delivered.
TEST(Dictation, KeepsTheTranscriptButDeliversNothingWithoutACapturedTarget)
{
    for (const bool captured : {false, true}) {
        SCOPED_TRACE(captured ? "captured" : "not captured");
        Dictation d({seg(0, 1, "hello")});
        DictationRequest request;
        request.audioURL = d.h.placeholderAudio();
        if (captured)
            request.target = DictationTarget{4242, 0x3a00005, QStringLiteral("gedit")};
        // Starts at -1 to tell three outcomes apart: -1 means the callback never ran, 0 that it
        // ran before the paste, 1 that it ran after it.
        int pastesWhenTold = -1;
        request.onDelivering = [&] { pastesWhenTold = int(d.paste->pastes().size()); };
        const auto outcome = runTask(d.pipeline->transcribeDictation(request));
        ASSERT_NE(outcome.transcript, nullptr);
        EXPECT_EQ(d.h.storedCount<Transcript>(), 1);
        // Expected in both passes, so the callback also fires when no target was captured and no
        // paste follows.
        EXPECT_EQ(pastesWhenTold, 0) << "told once the text is ready, before it is delivered";
        if (captured) {
            EXPECT_FALSE(outcome.pasteError);
            ASSERT_EQ(d.paste->pastes().size(), 1);
            // The window has to travel with the pid from the captured target to the paste service.
            EXPECT_EQ(d.paste->pastes().front().window, 0x3a00005u);
        } else {
            // The missing target is reported as a paste error beside a valid transcript, so a
            // caller must check both fields and not read the error as a lost dictation.
            EXPECT_EQ(outcome.pasteError, PasteError::noTarget());
            EXPECT_TRUE(d.paste->pastes().isEmpty());
        }
    }
}
