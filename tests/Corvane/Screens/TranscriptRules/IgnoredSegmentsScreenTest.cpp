// The ignored-segments pane over a real SQLite library file: the rule list
// (oldest first, following every save, with the values its tags show), the
// editor's draft (blank, of a stored rule, of a default rule, Save only with
// a pattern, the pattern kept as typed, the language trimmed, the source
// picker's choices, the live sample with ICU's error), switching, deleting
// after a confirmation, saves that fail on a full disk (rolled back, the
// reason shown, the editor kept open), and the run over the library: which
// segments the rules hide per source and language, whole words only, a
// second run changes nothing, a failed batch save counts as failed; and a
// rule switched off, deleted or turned off in the editor showing again what
// it hid.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Screens/Reading/TranscriptBlocks.h"
#include "Corvane/Screens/TranscriptRules/ApplyIgnoredRules.h"
#include "Corvane/Screens/TranscriptRules/IgnoredSegmentsSettingsViewModel.h"
#include "Models/IgnoredRule.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"
#include "Models/IgnoredSegmentMark.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"
#include "support/ViewModelTesting.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Base time of the stored rules and transcripts. It is fixed and in UTC, so a creation date read
// back from the file can be compared for equality, and the order of the rules comes from the
// minute offsets added to it, not from the clock.
const QDateTime ignoredSegmentsMonday(QDate(2026, 12, 7), QTime(9, 0), Qt::UTC);

// The columns of a rule that a case varies. The order is not that of IgnoredRule::make: here
// source comes before seeded, while make takes seeded, then the creation date, then source. Pass
// fields by name when handing a spec on, since a swapped bool may still compile.
struct RuleSpec
{
    // Not explicit and with defaults after the pattern, so a case table can write {"um"} for a
    // plain, active rule without language, source or default mark.
    RuleSpec(QString pattern, bool regex = false, std::optional<QString> language = std::nullopt, bool active = true,
             std::optional<RecordingSource> source = std::nullopt, bool seeded = false)
        : pattern(std::move(pattern))
        , regex(regex)
        , language(std::move(language))
        , active(active)
        , source(source)
        , seeded(seeded)
    {
    }
    QString pattern;
    bool regex;
    std::optional<QString> language;
    bool active;
    std::optional<RecordingSource> source;
    bool seeded;
};

// Each test works on its own SQLite file through two containers. The view models and the store
// helpers share the main context of the first, so a save in a helper reaches an open view model.
// The second container is opened anew by reader() and sees what reached the file, which keeps
// unsaved changes of the first from passing for stored ones.
class IgnoredSegmentsScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(path));
    }

    ModelContext &context() { return container->mainContext(); }

    // Inserts and saves at once, and returns the object living in the shared context. Tests keep
    // it to check that the in-memory record follows a rollback too. An offset of 5 gives a
    // creation time of 09:05.
    std::shared_ptr<IgnoredRule> storeRule(const RuleSpec &spec, int minutesAfter = 0)
    {
        auto rule = IgnoredRule::make(QUuid::createUuid(), spec.pattern, spec.regex, spec.language, spec.active,
                                      spec.seeded, ignoredSegmentsMonday.addSecs(60 * minutesAfter), spec.source);
        context().insert(rule);
        context().save();
        return rule;
    }

    // A transcript of `texts` in `language`; a null `source` makes one
    // without a recording.
    std::shared_ptr<Transcript> storeTranscript(const QStringList &texts, const QString &language,
                                                std::optional<RecordingSource> source, int minutesAfter = 0)
    {
        // The empty title goes together with the null source: that transcript has no recording, so
        // the check on source below also guards the access to recording().
        auto transcript = addTranscript(context(), source ? QStringLiteral("Take") : QString(), texts);
        transcript->setLanguage(language);
        transcript->setCreatedAt(ignoredSegmentsMonday.addSecs(60 * minutesAfter));
        if (source)
            transcript->recording()->setSource(*source);
        context().save();
        return transcript;
    }

    // What another reader of the file finds.
    ModelContext &reader()
    {
        // A new container for each call, so nothing cached by an earlier read can hide what is in
        // the file now. The previous one is destroyed here, so don't keep the context reference
        // from one call across the next.
        readerContainer = std::make_unique<ModelContainer>(
            ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(), ModelConfiguration::file(path));
        return readerContainer->mainContext();
    }
    std::vector<std::shared_ptr<IgnoredRule>> storedRules() { return reader().fetch<IgnoredRule>(); }
    // The stored texts of the ignored segments, sorted, without repeats.
    QStringList storedIgnoredTexts()
    {
        QStringList texts;
        for (const auto &segment : reader().fetch<Segment>()) {
            if (segment->isIgnored())
                texts << segment->text();
        }
        // Sorting makes the result independent of fetch order. It goes by character code, so
        // "[MUSIC]" comes before "by hand" and "uh". Because repeats are dropped, a thousand
        // hidden "um" segments give one entry: use this to learn which texts are hidden, not how
        // many segments.
        texts.sort();
        texts.removeDuplicates();
        return texts;
    }

    // The run goes on after applyToLibrary() returns, so its end has to be waited for. A failing
    // ASSERT in here leaves this helper but not the test that called it.
    void runToEnd(IgnoredSegmentsSettingsViewModel &viewModel)
    {
        viewModel.applyToLibrary();
        ASSERT_TRUE(waitUntil([&] { return viewModel.batch()->isFinished(); }, 60s));
    }

    ScreenFixture texts; // the application's English texts
    // Declared before the containers on purpose: members are destroyed in reverse order, so both
    // containers are gone before the folder that holds their file.
    TempDir dir;
    QString path;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<ModelContainer> readerContainer;
};

} // namespace

// The later rule is stored first, at minute 5 and then minute 0, so the expected rows can come
// only from sorting by creation time and not from insertion order.
TEST_F(IgnoredSegmentsScreen, ListsTheRulesOldestFirstWithWhatTheirTagsShow)
{
    storeRule({QStringLiteral("\\bhmm+\\b"), true, QStringLiteral("de"), true, RecordingSource::dictation, true}, 5);
    storeRule({QStringLiteral("[MUSIC]"), false, std::nullopt, false, std::nullopt, false}, 0);
    IgnoredSegmentsSettingsViewModel viewModel(context());
    RowListModel &rules = *viewModel.rules();
    // Held in a named variable so that it lives to the end of the test and is still there when the
    // third rule is added.
    const auto checked = checkListModel(rules);
    ASSERT_EQ(rules.count(), 2);
    EXPECT_EQ(rules.value(0, "pattern").toString(), QStringLiteral("[MUSIC]"));
    EXPECT_FALSE(rules.value(0, "active").toBool());
    EXPECT_FALSE(rules.value(0, "regex").toBool());
    EXPECT_FALSE(rules.value(0, "seeded").toBool());
    // A rule without a source or language reads as an empty string in these roles, not as a
    // missing value.
    EXPECT_EQ(rules.value(0, "source").toString(), QString());
    EXPECT_EQ(rules.value(0, "sourceTitle").toString(), QString());
    EXPECT_EQ(rules.value(0, "language").toString(), QString());

    EXPECT_EQ(rules.value(1, "pattern").toString(), QStringLiteral("\\bhmm+\\b"));
    EXPECT_TRUE(rules.value(1, "regex").toBool());
    EXPECT_TRUE(rules.value(1, "seeded").toBool());
    EXPECT_EQ(rules.value(1, "source").toString(), QStringLiteral("dictation"));
    EXPECT_EQ(rules.value(1, "sourceTitle").toString(), QStringLiteral("Dictation"));
    EXPECT_EQ(rules.value(1, "language").toString(), QStringLiteral("de"));

    // A rule saved elsewhere shows at once, at the end.
    storeRule({QStringLiteral("uh")}, 10);
    // Checked without waiting: the list has to be up to date by the time save() returns.
    ASSERT_EQ(rules.count(), 3);
    EXPECT_EQ(rules.value(2, "pattern").toString(), QStringLiteral("uh"));
}

TEST_F(IgnoredSegmentsScreen, ApplyToLibraryNeedsARuleThatIsSwitchedOn)
{
    struct Case
    {
        const char *name;
        std::vector<bool> active;
        bool enabled;
    };
    const Case cases[] = {
        {"no rule", {}, false},
        {"every rule off", {false, false}, false},
        {"one rule on", {false, true}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the store between cases, so that each new view model starts with exactly the
        // rules of its case.
        for (const auto &rule : context().fetch<IgnoredRule>())
            context().deleteModel(rule);
        context().save();
        int minute = 0;
        // Each rule gets its own minute, which fixes its row. The last case therefore leaves row 0
        // off and row 1 on, and the switching below relies on that.
        for (bool active : c.active)
            storeRule({QStringLiteral("um"), false, std::nullopt, active}, minute++);
        IgnoredSegmentsSettingsViewModel viewModel(context());
        EXPECT_EQ(viewModel.canApplyToLibrary(), c.enabled);
    }
    // It follows the switches.
    IgnoredSegmentsSettingsViewModel viewModel(context());
    QSignalSpy changed(&viewModel, &IgnoredSegmentsSettingsViewModel::rulesChanged);
    // Row 1 was the one active rule, so switching it off leaves none and the run is no longer
    // offered. Switching row 0 on then offers it again.
    viewModel.toggleActive(viewModel.rules()->value(1, "ruleId").toString());
    EXPECT_FALSE(viewModel.canApplyToLibrary());
    viewModel.toggleActive(viewModel.rules()->value(0, "ruleId").toString());
    EXPECT_TRUE(viewModel.canApplyToLibrary());
    // One signal for each switch, and none for the other reads in between.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(IgnoredSegmentsScreen, AddingStoresTheDraftAsTyped)
{
    struct Case
    {
        const char *name;
        QString pattern;
        QString language;
        QString source; // the picker's value
        bool regex;
        bool active;
        std::optional<QString> storedLanguage;
        std::optional<RecordingSource> storedSource;
    };
    // The fields are normalised differently when stored. The pattern " um " keeps its spaces, the
    // language " en " becomes "en", a language of white space becomes no value, and a source the
    // picker doesn't know, "tape", becomes no value, which means every source.
    const Case cases[] = {
        {"spaces around the pattern are kept", " um ", "", "", false, true, std::nullopt, std::nullopt},
        {"the language is trimmed", "uh", " en ", "dictation", false, true, QStringLiteral("en"),
         RecordingSource::dictation},
        {"a language of spaces is none", "[NOISE]", "  \n", "systemAudio", false, false, std::nullopt,
         RecordingSource::systemAudio},
        {"an expression that does not compile is stored", "(unclosed", "de", "imported", true, true,
         QStringLiteral("de"), RecordingSource::imported},
        {"an unknown source is every source", "hmm", "", "tape", false, true, std::nullopt, std::nullopt},
    };
    // One view model and one editor serve all the cases, so the checks after add() also show that
    // a new draft starts over: the regex flag, the source or the inactive state of the case before
    // must not carry over.
    IgnoredSegmentsSettingsViewModel viewModel(context());
    IgnoredRuleEditorViewModel &editor = *viewModel.editor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        viewModel.add();
        ASSERT_TRUE(editor.isOpen());
        EXPECT_FALSE(editor.isExisting());
        EXPECT_FALSE(editor.isSeeded());
        EXPECT_TRUE(editor.active());
        EXPECT_EQ(editor.source(), QString()) << "a new rule applies to every source";
        editor.setPattern(c.pattern);
        editor.setLanguage(c.language);
        editor.setSource(c.source);
        editor.setRegex(c.regex);
        editor.setActive(c.active);
        EXPECT_TRUE(editor.canSave());
        // Read before the commit, which closes the editor. The rule is then looked up by this id,
        // because the store also holds the rules of the earlier cases.
        const QUuid id = editor.draft()->id;
        ASSERT_TRUE(viewModel.commitDraft());
        EXPECT_FALSE(editor.isOpen());
        std::shared_ptr<IgnoredRule> stored;
        for (const auto &rule : storedRules()) {
            if (rule->id() == id)
                stored = rule;
        }
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->pattern(), c.pattern);
        EXPECT_EQ(stored->regex(), c.regex);
        EXPECT_EQ(stored->active(), c.active);
        EXPECT_EQ(stored->language(), c.storedLanguage);
        EXPECT_EQ(stored->source(), c.storedSource);
        EXPECT_FALSE(stored->seeded());
    }
    EXPECT_EQ(viewModel.rules()->count(), int(std::size(cases)));

    // A blank pattern is never offered, and committing one stores nothing.
    viewModel.add();
    // Blank is judged on the trimmed text, although a pattern that is not blank keeps its outer
    // spaces.
    for (const char *blank : {"", "   ", " \n\t "}) {
        editor.setPattern(QString::fromLatin1(blank));
        EXPECT_FALSE(editor.canSave()) << '"' << blank << '"';
    }
    // Here false comes with a closed editor, while a failed save also returns false but leaves the
    // editor open. A caller can't tell from the result alone whether the draft is still there.
    EXPECT_FALSE(viewModel.commitDraft());
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(storedRules().size(), std::size(cases));
}

TEST_F(IgnoredSegmentsScreen, EditingKeepsTheIdentityAndTheDefaultMarkAndCancelStoresNothing)
{
    const auto rule = storeRule(
        {QStringLiteral("um"), false, std::nullopt, true, RecordingSource::dictation, /*seeded*/ true});
    IgnoredSegmentsSettingsViewModel viewModel(context());
    IgnoredRuleEditorViewModel &editor = *viewModel.editor();
    const QString id = uuidText(rule->id());

    viewModel.edit(id);
    ASSERT_TRUE(editor.isOpen());
    EXPECT_TRUE(editor.isExisting());
    EXPECT_TRUE(editor.isSeeded());
    EXPECT_EQ(editor.pattern(), QStringLiteral("um"));
    EXPECT_EQ(editor.source(), QStringLiteral("dictation"));
    EXPECT_EQ(editor.language(), QString());
    editor.setPattern(QStringLiteral("umm"));
    viewModel.cancelEdit();
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(storedRules().front()->pattern(), QStringLiteral("um"));

    // Edits the same rule again after a cancel, so the draft is taken anew from the stored record
    // and the dropped "umm" has to be typed once more.
    viewModel.edit(id);
    editor.setPattern(QStringLiteral("umm"));
    editor.setLanguage(QStringLiteral("en"));
    // An empty source is the picker's value for every source; it is stored as no value and
    // replaces the dictation limit the rule had.
    editor.setSource(QString());
    ASSERT_TRUE(viewModel.commitDraft());
    const auto stored = storedRules();
    ASSERT_EQ(stored.size(), 1u);
    // The update has to change the existing record, not replace it by a new one: id, default mark
    // and creation date all stay. A new date would also move the rule in a list sorted by it.
    EXPECT_EQ(stored.front()->id(), rule->id());
    EXPECT_EQ(stored.front()->pattern(), QStringLiteral("umm"));
    EXPECT_EQ(stored.front()->language(), QStringLiteral("en"));
    EXPECT_EQ(stored.front()->source(), std::nullopt);
    EXPECT_TRUE(stored.front()->seeded()) << "an edited default is still a default";
    EXPECT_EQ(stored.front()->createdAt(), ignoredSegmentsMonday);
    EXPECT_TRUE(viewModel.rules()->value(0, "seeded").toBool());

    // Deleted elsewhere while the editor was open: nothing is stored.
    viewModel.edit(id);
    {
        // A second context on the same container stands in for another window that deletes the
        // rule while the draft is open.
        ModelContext other(*container);
        other.deleteModel(other.fetch<IgnoredRule>().front());
        other.save();
    }
    // A rule that has gone is not treated as a failed save: the draft is dropped, the editor
    // closes and no message appears. The empty store also shows that the commit did not bring the
    // rule back as a new one.
    EXPECT_FALSE(viewModel.commitDraft());
    EXPECT_FALSE(editor.isOpen());
    EXPECT_TRUE(viewModel.errorMessage().isEmpty());
    EXPECT_TRUE(storedRules().empty());
}

TEST_F(IgnoredSegmentsScreen, SwitchingAndDeletingChangeTheStoredRule)
{
    const auto rule = storeRule({QStringLiteral("[MUSIC]")});
    IgnoredSegmentsSettingsViewModel viewModel(context());
    const QString id = uuidText(rule->id());
    // Switching saves by itself, with no separate commit, so the other reader sees the new state
    // right away.
    viewModel.toggleActive(id);
    EXPECT_FALSE(storedRules().front()->active());
    EXPECT_FALSE(viewModel.rules()->value(0, "active").toBool());
    viewModel.toggleActive(id);
    EXPECT_TRUE(storedRules().front()->active());

    QSignalSpy pending(&viewModel, &IgnoredSegmentsSettingsViewModel::pendingDeletionChanged);
    viewModel.requestDelete(id);
    EXPECT_TRUE(viewModel.isDeletionPending());
    viewModel.cancelDelete();
    EXPECT_FALSE(viewModel.isDeletionPending());
    EXPECT_EQ(storedRules().size(), 1u);
    viewModel.requestDelete(id);
    viewModel.confirmDelete();
    EXPECT_FALSE(viewModel.isDeletionPending());
    // One signal for each change of state: request, cancel, request, confirm.
    EXPECT_EQ(pending.count(), 4);
    EXPECT_TRUE(storedRules().empty());
    EXPECT_EQ(viewModel.rules()->count(), 0);
}

TEST_F(IgnoredSegmentsScreen, AFailedSaveIsRolledBackAndSaysWhy)
{
    const auto rule = storeRule({QStringLiteral("um")});
    IgnoredSegmentsSettingsViewModel viewModel(context());
    IgnoredRuleEditorViewModel &editor = *viewModel.editor();
    const QString id = uuidText(rule->id());
    {
        // Writes to the file fail until the end of this block. Every action in it therefore goes
        // through its failure path, and the commit after the block is the first that can succeed.
        StoreWriteBlock fullDisk(path);
        LogCapture logs;

        viewModel.add();
        editor.setPattern(QStringLiteral("uh"));
        EXPECT_FALSE(viewModel.commitDraft());
        EXPECT_TRUE(editor.isOpen()) << "the draft stays for another try";
        EXPECT_EQ(editor.pattern(), QStringLiteral("uh"));
        EXPECT_EQ(viewModel.errorMessage(), qtTrId("settings.ignoredSegments.error.saveFailed"));
        // The new rule was inserted into the context before the save failed. The count stays at 1
        // because the rollback takes that insert out of the list too.
        EXPECT_EQ(viewModel.rules()->count(), 1);
        EXPECT_TRUE(logs.contains(QStringLiteral("commitDraft insert failed")));
        viewModel.cancelEdit();

        viewModel.edit(id);
        editor.setPattern(QStringLiteral("erm"));
        editor.setLanguage(QStringLiteral("en"));
        EXPECT_FALSE(viewModel.commitDraft());
        EXPECT_TRUE(editor.isOpen());
        // The rule object belongs to the context the view model edits, so this shows that the
        // rollback restored the record in memory and not just the file.
        EXPECT_EQ(rule->pattern(), QStringLiteral("um")) << "the record shows what is stored";
        EXPECT_EQ(rule->language(), std::nullopt);
        EXPECT_TRUE(logs.contains(QStringLiteral("commitDraft update failed")));
        viewModel.cancelEdit();

        viewModel.toggleActive(id);
        EXPECT_TRUE(rule->active());
        EXPECT_TRUE(viewModel.rules()->value(0, "active").toBool());
        EXPECT_TRUE(logs.contains(QStringLiteral("toggleActive save failed")));

        viewModel.requestDelete(id);
        viewModel.confirmDelete();
        // Deleting has its own message, different from the one for a failed commit or switch.
        EXPECT_EQ(viewModel.errorMessage(), qtTrId("settings.ignoredSegments.error.deleteFailed"));
        EXPECT_EQ(viewModel.rules()->count(), 1);
        EXPECT_TRUE(logs.contains(QStringLiteral("confirmDelete save failed")));

        // Retried after the cancel: the editor is open again with a new draft.
        viewModel.add();
        editor.setPattern(QStringLiteral("uh"));
    }
    // Nothing stayed pending: the next save stores the retried draft only.
    ASSERT_TRUE(viewModel.commitDraft());
    EXPECT_TRUE(viewModel.errorMessage().isEmpty());
    const auto stored = storedRules();
    ASSERT_EQ(stored.size(), 2u);
    // Each action that failed above would leave its own trace if it were still pending: the
    // pattern "erm", the language "en", a rule switched off, or "um" missing from the count of
    // two.
    for (const auto &r : stored) {
        EXPECT_TRUE(r->active()) << r->pattern().toStdString();
        EXPECT_EQ(r->language(), std::nullopt) << r->pattern().toStdString();
        EXPECT_NE(r->pattern(), QStringLiteral("erm"));
    }
}

TEST_F(IgnoredSegmentsScreen, TheEditorTriesThePatternOnASampleLive)
{
    struct Case
    {
        const char *name;
        QString pattern;
        bool regex;
        QString sample;
        bool hidden;
        bool error;
    };
    // A plain pattern is literal, ignores case and matches whole words: "um" is found in "Um, so"
    // but not inside "summary" or "number", and the brackets of "[MUSIC]" are ordinary characters.
    // An expression is searched for anywhere, so "h+m+" finds "HMMM" in "Well HMMM", while "^uh$"
    // fails on "uh huh" because its anchors ask for the whole sample.
    const Case cases[] = {
        {"a filler as a word", "um", false, "Um, so", true, false},
        {"a filler inside a longer word", "um", false, "the summary and the number", false, false},
        {"a noise tag", "[MUSIC]", false, "[music] plays", true, false},
        {"an expression anywhere, any case", "h+m+", true, "Well HMMM", true, false},
        {"an expression that does not match", "^uh$", true, "uh huh", false, false},
        {"an expression that does not compile", "(unclosed", true, "any", false, true},
        {"no sample", "um", false, "", false, false},
    };
    IgnoredSegmentsSettingsViewModel viewModel(context());
    IgnoredRuleEditorViewModel &editor = *viewModel.editor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        viewModel.add();
        editor.setPattern(c.pattern);
        editor.setRegex(c.regex);
        editor.setSampleText(c.sample);
        EXPECT_EQ(editor.sampleHidden(), c.hidden);
        EXPECT_EQ(!editor.patternError().isEmpty(), c.error) << editor.patternError().toStdString();
        if (c.error) {
            // ICU's error names start with U_, so the prefix shows that the editor passes on the
            // library's own error without tying the test to one particular code.
            EXPECT_TRUE(editor.patternError().startsWith(QStringLiteral("U_"))) << editor.patternError().toStdString();
        }
        // Saving depends on the pattern not being blank, not on whether it compiles. The run over
        // the library therefore has to cope with stored expressions that are broken.
        EXPECT_TRUE(editor.canSave()) << "a bad expression can still be saved";
        viewModel.cancelEdit();
    }
    // The picker offers every source first, then each source once.
    QStringList values;
    for (const QVariant &option : IgnoredRuleEditorViewModel::sourceOptions())
        values << option.toMap().value(QStringLiteral("value")).toString();
    // The empty first value is the one a new draft starts with, so the picker shows "All sources"
    // for it.
    EXPECT_EQ(values, (QStringList{QString(), "dictation", "microphone", "mixed", "systemAudio", "imported"}));
    EXPECT_EQ(IgnoredRuleEditorViewModel::sourceOptions().front().toMap().value(QStringLiteral("text")).toString(),
              QStringLiteral("All sources"));
}

TEST_F(IgnoredSegmentsScreen, TheRunHidesWhatTheRulesMatchForTheTranscriptsSourceAndLanguage)
{
    // The second text holds "um" twice, in "summary" and in "number", but never as a word, so a
    // match inside words would show up as an extra hidden segment.
    const QStringList texts{QStringLiteral("um"), QStringLiteral("the summary in number two"),
                            QStringLiteral("[MUSIC]"), QStringLiteral("Guten Tag, äh")};
    struct Case
    {
        const char *name;
        std::vector<RuleSpec> rules;
        QString language;
        std::optional<RecordingSource> source; // none: no recording
        QStringList hidden;
    };
    const auto dictation = RecordingSource::dictation;
    // A rule applies when it is active and both its source and its language, where set, equal
    // those of the transcript. With no recording there is no source to equal, so the dictation
    // rule for "um" is passed over and the "[MUSIC]" rule without a source still hides its
    // segment. A broken expression such as "(um" drops out alone and the rules after it still run.
    const Case cases[] = {
        {"a filler never hides longer words", {{"um"}}, "en", dictation, {"um"}},
        {"a rule that is off does nothing", {{"um", false, std::nullopt, false}}, "en", dictation, {}},
        {"a rule for dictation skips a microphone take",
         {{"um", false, std::nullopt, true, dictation}},
         "en",
         RecordingSource::microphone,
         {}},
        {"a rule for dictation applies to dictation",
         {{"um", false, std::nullopt, true, dictation}},
         "en",
         dictation,
         {"um"}},
        {"without a recording only rules without a source apply",
         {{"um", false, std::nullopt, true, dictation}, {"[MUSIC]"}},
         "en",
         std::nullopt,
         {"[MUSIC]"}},
        {"a rule for German skips English", {{"äh", false, QStringLiteral("de")}}, "en", dictation, {}},
        {"the language is compared exactly", {{"äh", false, QStringLiteral("de")}}, "DE", dictation, {}},
        {"a rule for German applies to German",
         {{"äh", false, QStringLiteral("de")}},
         "de",
         dictation,
         {"Guten Tag, äh"}},
        {"an expression matches anywhere", {{"sum+ary", true}}, "en", dictation, {"the summary in number two"}},
        {"an expression that does not compile is skipped", {{"(um", true}, {"[MUSIC]"}}, "en", dictation, {"[MUSIC]"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The test never saves this context, so the transcripts of one case reach neither the file
        // nor the next case. The rules are not inserted at all; applyIgnoredRules takes them as a
        // plain list.
        ModelContext scratch(*container);
        auto transcript = addTranscript(scratch, c.source ? QStringLiteral("Take") : QString(), texts);
        transcript->setLanguage(c.language);
        if (c.source)
            transcript->recording()->setSource(*c.source);
        std::vector<std::shared_ptr<IgnoredRule>> rules;
        for (const RuleSpec &spec : c.rules)
            rules.push_back(IgnoredRule::make(QUuid::createUuid(), spec.pattern, spec.regex, spec.language, spec.active,
                                              false, ignoredSegmentsMonday, spec.source));
        // The result is a function that undoes the marking, and it is empty when nothing was
        // marked. That makes it both the sign that a transcript changed and the means to take the
        // change back when it can't be saved.
        const auto revert = applyIgnoredRules(scratch, *transcript, rules);
        QStringList hidden;
        for (const auto &segment : transcript->segments()) {
            if (segment->isIgnored())
                hidden << segment->text();
        }
        EXPECT_EQ(hidden, c.hidden);
        EXPECT_EQ(bool(revert), !c.hidden.isEmpty()) << "a change is reported exactly when a segment was marked";
        // A second pass marks nothing new.
        EXPECT_FALSE(applyIgnoredRules(scratch, *transcript, rules));
        if (revert) {
            revert();
            for (const auto &segment : transcript->segments())
                EXPECT_FALSE(segment->isIgnored()) << segment->text().toStdString();
        }
    }
}

TEST_F(IgnoredSegmentsScreen, ARunOverTheLibraryHidesSegmentsOnceAndKeepsWhatWasHidden)
{
    std::shared_ptr<Transcript> first;
    for (int i = 0; i < 1000; ++i) {
        auto made = addTranscript(context(), QStringLiteral("Take"),
                                  {QStringLiteral("um"), QStringLiteral("the summary"), QStringLiteral("[MUSIC]")});
        made->setLanguage(QStringLiteral("en"));
        made->setCreatedAt(ignoredSegmentsMonday.addSecs(60 * i));
        made->recording()->setSource(RecordingSource::dictation);
        first = first ? first : made;
    }
    // One save for all thousand transcripts, instead of one for each as storeTranscript would do.
    context().save();
    // One segment the user hid by hand.
    auto byHand = storeTranscript({QStringLiteral("off the record")}, QStringLiteral("en"), RecordingSource::mixed);
    // Hidden directly, without a rule. This is the state that must survive both the run and the
    // later switching off of the rule.
    byHand->segments().front()->setIsIgnored(true);
    context().save();
    const auto um = storeRule({QStringLiteral("um"), false, std::nullopt, true, RecordingSource::dictation}, 0);
    storeRule({QStringLiteral("[MUSIC]"), false, std::nullopt, false}, 1);

    IgnoredSegmentsSettingsViewModel viewModel(context());
    BatchApplyRun &run = *viewModel.batch();
    std::vector<double> steps;
    // The signal also fires for changes other than progress, so a value is recorded only when it
    // differs from the last one.
    QObject::connect(&run, &BatchApplyRun::changed, [&] {
        if (steps.empty() || steps.back() != run.progress())
            steps.push_back(run.progress());
    });
    runToEnd(viewModel);
    EXPECT_TRUE(viewModel.showsBatch());
    std::vector<double> batches{0.0};
    // There are 1001 transcripts, taken in batches of 100. Progress goes from 0 to 100/1001, about
    // 0.0999, and on to 1000/1001, about 0.999; the last batch holds a single transcript and ends
    // at 1. The values are compared exactly, so they are computed here by the same division.
    for (int done = 100; done <= 1000; done += 100)
        batches.push_back(done / 1001.0);
    batches.push_back(1.0);
    EXPECT_EQ(steps, batches);
    // Counts changed transcripts, not segments or transcripts looked at: the one hidden by hand
    // matches no rule and is left out.
    EXPECT_EQ(run.mutated(), 1000);
    EXPECT_EQ(run.failed(), 0);
    EXPECT_EQ(run.statusText(), QStringLiteral("Applied to 1000 of 1001 transcripts."));
    EXPECT_EQ(storedIgnoredTexts(), (QStringList{QStringLiteral("off the record"), QStringLiteral("um")}));
    viewModel.closeBatch();
    EXPECT_FALSE(viewModel.showsBatch());

    // The transcript page reads the hidden segment no more.
    QStringList paragraphs;
    for (const auto &block : MarginaliaBlocks::blocks(
             readBlockSource(*first), [](const BlockSpeaker *) { return QColor(); },
             [](const BlockSpeaker *) { return QString(); }, -1, [](double) { return QString(); }, QString())) {
        if (const auto *paragraph = std::get_if<ParagraphData>(&block))
            paragraphs << paragraph->body;
    }
    // The space after "um" matters: "summary" contains "um" too, but an "m" follows it there.
    EXPECT_FALSE(paragraphs.join(u' ').contains(QStringLiteral("um "))) << paragraphs.join(u'|').toStdString();
    EXPECT_TRUE(paragraphs.join(u' ').contains(QStringLiteral("the summary"))) << paragraphs.join(u'|').toStdString();

    // Again: nothing left to hide.
    runToEnd(viewModel);
    EXPECT_EQ(run.mutated(), 0);
    viewModel.closeBatch();

    // Switching the rule off shows what it hid again, everywhere; what the
    // user hid by hand stays hidden.
    viewModel.toggleActive(uuidText(um->id()));
    EXPECT_FALSE(viewModel.canApplyToLibrary());
    viewModel.applyToLibrary();
    EXPECT_FALSE(viewModel.showsBatch()) << "no run without an active rule";
    EXPECT_EQ(storedIgnoredTexts(), (QStringList{QStringLiteral("off the record")}));
    // Marks exist for segments hidden by a rule. With that rule off none remain, while the segment
    // hidden by hand stays ignored without one.
    EXPECT_EQ(reader().fetchCount<IgnoredSegmentMark>(), 0);
    paragraphs.clear();
    for (const auto &block : MarginaliaBlocks::blocks(
             readBlockSource(*first), [](const BlockSpeaker *) { return QColor(); },
             [](const BlockSpeaker *) { return QString(); }, -1, [](double) { return QString(); }, QString())) {
        if (const auto *paragraph = std::get_if<ParagraphData>(&block))
            paragraphs << paragraph->body;
    }
    EXPECT_TRUE(paragraphs.join(u' ').contains(QStringLiteral("um"))) << paragraphs.join(u'|').toStdString();
}

// Each hidden segment remembers the rule that hid it first. Switching a rule
// off, deleting it or turning it off in the editor shows again what it hid,
// unless a rule still in force matches the segment (it stays hidden, now as
// that rule's); a failed save changes neither the rule nor the segments.
TEST_F(IgnoredSegmentsScreen, ARuleSwitchedOffShowsWhatItHidUnlessAnotherRuleStillMatches)
{
    auto transcript = storeTranscript({QStringLiteral("um"), QStringLiteral("uh"), QStringLiteral("[MUSIC]"),
                                       QStringLiteral("by hand"), QStringLiteral("kept")},
                                      QStringLiteral("en"), RecordingSource::dictation);
    transcript->segments()[3]->setIsIgnored(true);
    context().save();
    // The minute offsets set which rule is older. "um" matches both this rule and the expression
    // after it, and the older one hides it first, so switching this one off has to hand the
    // segment over to the expression.
    const auto um = storeRule({QStringLiteral("um")}, 0);
    const auto fillers = storeRule({QStringLiteral("^(um|uh)$"), true}, 1);
    const auto music = storeRule({QStringLiteral("[MUSIC]")}, 2);

    IgnoredSegmentsSettingsViewModel viewModel(context());
    runToEnd(viewModel);
    viewModel.closeBatch();
    const QStringList allHidden{QStringLiteral("[MUSIC]"), QStringLiteral("by hand"), QStringLiteral("uh"),
                                QStringLiteral("um")};
    ASSERT_EQ(storedIgnoredTexts(), allHidden);
    EXPECT_EQ(reader().fetchCount<IgnoredSegmentMark>(), 3) << "one mark per segment a rule hid";

    {
        StoreWriteBlock fullDisk(path);
        LogCapture logs;
        viewModel.toggleActive(uuidText(music->id()));
        EXPECT_TRUE(music->active());
        // Switching the rule off had already shown the segment again in memory. When the save
        // fails, the rule and the segment have to go back together, or the open transcript would
        // disagree with the file.
        EXPECT_TRUE(transcript->segments()[2]->isIgnored()) << "the unsaved change is taken back whole";
        EXPECT_EQ(viewModel.errorMessage(), qtTrId("settings.ignoredSegments.error.saveFailed"));
    }
    EXPECT_EQ(storedIgnoredTexts(), allHidden);

    viewModel.toggleActive(uuidText(um->id()));
    EXPECT_TRUE(viewModel.errorMessage().isEmpty());
    EXPECT_EQ(storedIgnoredTexts(), allHidden) << "the expression rule still hides \"um\"";

    // By now the plain "um" rule is off, so deleting the expression leaves no active rule for
    // either filler and both "um" and "uh" come back. "[MUSIC]" has its own active rule and stays
    // hidden.
    viewModel.requestDelete(uuidText(fillers->id()));
    viewModel.confirmDelete();
    EXPECT_EQ(storedIgnoredTexts(), (QStringList{QStringLiteral("[MUSIC]"), QStringLiteral("by hand")}));
    EXPECT_FALSE(transcript->segments()[0]->isIgnored()) << "the open transcript shows it too";

    viewModel.edit(uuidText(music->id()));
    // Turning a rule off in the editor has to release its segments in the same way as the switch
    // in the list, although it goes through commitDraft().
    viewModel.editor()->setActive(false);
    ASSERT_TRUE(viewModel.commitDraft());
    EXPECT_EQ(storedIgnoredTexts(), (QStringList{QStringLiteral("by hand")}));
    EXPECT_EQ(reader().fetchCount<IgnoredSegmentMark>(), 0);
}

TEST_F(IgnoredSegmentsScreen, ABatchThatCannotBeSavedCountsAsFailedAndTheViewModelMayGoMidRun)
{
    // With batches of 100, the 150 transcripts make one full batch and one of 50, so a run can
    // succeed with the first and fail with the second.
    for (int i = 0; i < 150; ++i)
        storeTranscript({QStringLiteral("uh"), QStringLiteral("fine")}, QStringLiteral("en"),
                        RecordingSource::microphone, i);
    storeRule({QStringLiteral("uh")});
    {
        IgnoredSegmentsSettingsViewModel viewModel(context());
        BatchApplyRun &run = *viewModel.batch();
        // Optional so that the block can begin inside the signal handler, in the middle of the
        // run, and be lifted with reset() before the final save.
        std::optional<StoreWriteBlock> fullDisk;
        // The disk fills up after the first batch was saved.
        QObject::connect(&run, &BatchApplyRun::changed, [&] {
            // The signal can fire more than once while 100 are scanned; the second condition keeps
            // the block from being set up again.
            if (run.scanned() == 100 && !fullDisk)
                fullDisk.emplace(path);
        });
        runToEnd(viewModel);
        EXPECT_EQ(run.mutated(), 100);
        // A batch is saved or lost as a whole: one failed save counts all 50 of its transcripts as
        // failed, and their segments are shown again in memory.
        EXPECT_EQ(run.failed(), 50);
        EXPECT_EQ(run.failureText(), QStringLiteral("50 transcripts could not be saved and were left as they were."));
        fullDisk.reset();
        context().save(); // anything left pending would be written now
        qint64 hidden = 0;
        for (const auto &segment : reader().fetch<Segment>())
            hidden += segment->isIgnored() ? 1 : 0;
        EXPECT_EQ(hidden, 100);
    }
    // Gone mid-run: what was saved stays, nothing crashes.
    auto viewModel = std::make_unique<IgnoredSegmentsSettingsViewModel>(context());
    // Clears what the first part hid, so that the segments counted at the end come from the run
    // that is cut short. The library then holds 300 transcripts, each with one "uh".
    for (const auto &segment : context().fetch<Segment>())
        segment->setIsIgnored(false);
    context().save();
    for (int i = 0; i < 150; ++i)
        storeTranscript({QStringLiteral("uh")}, QStringLiteral("en"), RecordingSource::microphone, 200 + i);
    viewModel->applyToLibrary();
    ASSERT_TRUE(waitUntil([&] { return viewModel->batch()->scanned() >= 100; }));
    // Destroys the view model while batches are still to come. The events drained next give any
    // step already queued its chance to run without it.
    viewModel.reset();
    drainEvents();
    qint64 hidden = 0;
    for (const auto &segment : reader().fetch<Segment>())
        hidden += segment->isIgnored() ? 1 : 0;
    EXPECT_GE(hidden, 100);
    // Each transcript adds exactly one hidden segment, so the total grows by 100 with each saved
    // batch. A remainder would mean that part of a batch had been written.
    EXPECT_EQ(hidden % 100, 0) << "whole batches were saved, nothing half";
}

TEST_F(IgnoredSegmentsScreen, ThePaneInTheSettingsWindow)
{
    // A fixture of its own with its own store; the rules below go there and not into the library
    // file the other tests use through context().
    ScreenFixture fixture;
    auto &store = fixture.store().mainContext();
    for (const auto &rule : store.fetch<IgnoredRule>())
        store.deleteModel(rule);
    store.insert(
        IgnoredRule::make(QUuid::createUuid(), QStringLiteral("[SILENCE]"), false, std::nullopt, true, true, ignoredSegmentsMonday));
    store.insert(IgnoredRule::make(QUuid::createUuid(), QStringLiteral("um"), false, std::nullopt, true, true,
                                   ignoredSegmentsMonday.addSecs(60), RecordingSource::dictation));
    store.insert(IgnoredRule::make(QUuid::createUuid(), QStringLiteral("\\b(äh|öh)\\b"), true, QStringLiteral("de"),
                                   false, false, ignoredSegmentsMonday.addSecs(120), RecordingSource::dictation));
    store.save();
    // Set before the window is shown, because the settings open at the category stored here.
    fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("ignoredSegments"));
    for (const auto scheme : {ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark}) {
        const QString name = scheme == ScreenFixture::Scheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        ASSERT_NE(fixture.show(QStringLiteral("settings"), {900, 600}, scheme), nullptr);
        ASSERT_TRUE(waitUntil([&] { return fixture.item(QStringLiteral("ignoredRules")) != nullptr; }));
        fixture.grab(QStringLiteral("settings-ignoredSegments-900x600-") + name);
    }
}

TEST_F(IgnoredSegmentsScreen, ARowShowsItsPatternAndItsTagsInOrder)
{
    struct Case
    {
        const char *name;
        RuleSpec rule;
        QString shownPattern;
        QStringList tags; // visible tags, left to right
    };
    // An empty pattern is shown as a dash, but outer spaces are shown as they are. An empty
    // language counts like none and gets no tag, while "de" is shown in capitals.
    const Case cases[] = {
        {"every tag",
         {"\\bäh\\b", true, QStringLiteral("de"), true, RecordingSource::dictation, true},
         "\\bäh\\b",
         {"Regex", "Default", "Dictation", "DE"}},
        {"an empty pattern and language", {"", false, QStringLiteral("")}, "—", {}},
        {"a source only", {" um ", false, std::nullopt, false, RecordingSource::systemAudio}, " um ", {"System audio"}},
    };
    const char *tagNames[] = {"ruleTagRegex", "ruleTagDefault", "ruleTagSource", "ruleLanguage"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFixture fixture;
        auto &store = fixture.store().mainContext();
        for (const auto &rule : store.fetch<IgnoredRule>())
            store.deleteModel(rule);
        const auto &spec = c.rule;
        const auto rule = IgnoredRule::make(QUuid::createUuid(), spec.pattern, spec.regex, spec.language, spec.active,
                                            spec.seeded, ignoredSegmentsMonday, spec.source);
        store.insert(rule);
        store.save();
        ASSERT_NE(fixture.show(QStringLiteral("settings.ignoredSegments"), {700, 400}), nullptr);
        ASSERT_TRUE(waitUntil([&] { return fixture.item(QStringLiteral("rulePattern")) != nullptr; }));
        EXPECT_EQ(fixture.item(QStringLiteral("rulePattern"))->property("text").toString(), c.shownPattern);
        // Position first, text second: sorting the pairs then orders the tags as they stand on the
        // screen, whatever the order in which they were looked up.
        std::vector<std::pair<qreal, QString>> shown;
        for (const char *name : tagNames) {
            const QQuickItem *tag = fixture.item(QString::fromLatin1(name));
            ASSERT_NE(tag, nullptr) << name;
            // A tag that does not apply is still an item in the row, only invisible, so finding it
            // does not mean it is shown.
            if (tag->isVisible())
                shown.emplace_back(tag->x(), tag->property("text").toString());
        }
        std::sort(shown.begin(), shown.end());
        QStringList tags;
        for (const auto &[x, text] : shown)
            tags << text;
        EXPECT_EQ(tags, c.tags);

        // Editing a default rule shows the note about defaults; others do not.
        auto *viewModel = qobject_cast<IgnoredSegmentsSettingsViewModel *>(fixture.viewModel());
        ASSERT_NE(viewModel, nullptr);
        viewModel->edit(uuidText(rule->id()));
        ASSERT_TRUE(waitUntil([&] { return fixture.item(QStringLiteral("ruleSeededNote")) != nullptr; }));
        EXPECT_EQ(fixture.item(QStringLiteral("ruleSeededNote"))->isVisible(), spec.seeded);
        EXPECT_EQ(fixture.item(QStringLiteral("ruleSave"))->property("text").toString(), QStringLiteral("Update"));
        // The empty pattern disables the button. " um " does not, because what counts is the text
        // left after trimming, here "um".
        EXPECT_EQ(fixture.item(QStringLiteral("ruleSave"))->isEnabled(), !spec.pattern.trimmed().isEmpty());
        if (spec.seeded)
            fixture.grab(QStringLiteral("settings-ignoredSegments-editor-default-light"));
        viewModel->cancelEdit();
    }
}
