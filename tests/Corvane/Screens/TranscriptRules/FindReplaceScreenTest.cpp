// The find-and-replace pane over a real SQLite library file: the rule list
// (newest first, following every save), the editor's draft (blank, of a
// stored rule, Save only with a pattern, spaces kept, the live sample with
// ICU's error), switching, deleting after a confirmation, saves that fail on
// a full disk (rolled back, the reason shown), and the run over the library:
// batches of 100 with their progress, running twice changes the text once,
// undo puts back what the runs replaced, a failed save is counted as failed
// and never as applied, Cancel stops before the next batch.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Screens/TranscriptRules/FindReplaceSettingsViewModel.h"
#include "Models/FindReplaceRule.h"
#include "Models/SegmentRewrite.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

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

// Rule and transcript times in this fixture are set as offsets from this one UTC instant, so list
// order comes from the chosen minutes and not from the clock. It also lets the editing test
// compare a rule's creation time for equality.
const QDateTime findReplaceMonday(QDate(2026, 12, 7), QTime(9, 0), Qt::UTC);

// GoogleTest makes a new fixture for each test, so each one starts with its own folder and library
// file. The member order matters: destruction runs backwards, so both containers go before dir,
// and texts goes last. View models are locals of the tests and so go before the container whose
// context they use.
class FindReplaceScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path is kept because later readers and StoreWriteBlock have to name the same file
        // that the main container has open.
        path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(path));
    }

    ModelContext &context() { return container->mainContext(); }

    // Saves a plain literal rule with priority 0 and all three match options off. The larger
    // minutesAfter is, the higher the rule stands in the list. The returned pointer is the main
    // context's own record, so a test can read from it what a view model did in memory, apart from
    // what reached the file.
    std::shared_ptr<FindReplaceRule> storeRule(const QString &pattern, const QString &replacement, int minutesAfter,
                                               bool active = true,
                                               FindReplaceScope scope = FindReplaceScope::allTranscripts)
    {
        auto rule = FindReplaceRule::make(QUuid::createUuid(), pattern, replacement, false, false, false, active, scope,
                                          0, findReplaceMonday.addSecs(60 * minutesAfter));
        context().insert(rule);
        context().save();
        return rule;
    }

    // `count` transcripts, one a minute apart (the last is the newest), each
    // with the given texts.
    std::vector<std::shared_ptr<Transcript>> storeTranscripts(int count, const QStringList &texts)
    {
        std::vector<std::shared_ptr<Transcript>> made;
        for (int i = 0; i < count; ++i) {
            auto transcript = addTranscript(context(), QStringLiteral("T%1").arg(i), texts);
            // Index 0 is the oldest: with a count of 250, T249 is the newest. The time is set
            // after addTranscript has returned, so the save below the loop is needed to bring it
            // into the file.
            transcript->setCreatedAt(findReplaceMonday.addSecs(60 * i));
            made.push_back(transcript);
        }
        context().save();
        return made;
    }

    // What another reader of the file finds.
    std::vector<std::shared_ptr<FindReplaceRule>> storedRules()
    {
        // A second container over the same file sees only what was saved, not what is still
        // pending in the main context. It is a member so that it outlives the call along with the
        // records it returned. The next storedRules or storedTexts call replaces it, so finish
        // with one result before asking for another.
        reader = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                  ModelConfiguration::file(path));
        return reader->mainContext().fetch<FindReplaceRule>();
    }
    QStringList storedTexts()
    {
        reader = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                  ModelConfiguration::file(path));
        FetchDescriptor<Segment> byStart;
        QStringList texts;
        for (const auto &segment : reader->mainContext().fetch<Segment>())
            texts << segment->text();
        // Sorting and removing duplicates makes the result independent of fetch order and library
        // size: 250 equal transcripts give one entry. It therefore tells which texts exist, not
        // how many of each; the counts have to come from the run.
        texts.sort();
        texts.removeDuplicates();
        return texts;
    }

    void runToEnd(FindReplaceSettingsViewModel &viewModel)
    {
        // The run goes on after this call returns, so the helper waits for it. On a second run,
        // isFinished has to be false again by the time applyToLibrary returns, or the wait would
        // end on the earlier result. A timeout in the ASSERT leaves only this helper; the calling
        // test carries on with its own checks.
        viewModel.applyToLibrary();
        ASSERT_TRUE(waitUntil([&] { return viewModel.batch()->isFinished(); }, 60s));
    }

    ScreenFixture texts; // the application's English texts
    TempDir dir;
    QString path;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<ModelContainer> reader;
};

} // namespace

TEST_F(FindReplaceScreen, ListsTheRulesNewestFirstAndFollowsEverySave)
{
    storeRule(QStringLiteral("colour"), QStringLiteral("color"), 0);
    storeRule(QStringLiteral(" um "), QString(), 5, false, FindReplaceScope::newTranscriptsOnly);
    FindReplaceSettingsViewModel viewModel(context());
    RowListModel &rules = *viewModel.rules();
    const auto checked = checkListModel(rules);
    ASSERT_EQ(rules.count(), 2);
    EXPECT_EQ(rules.value(0, "pattern").toString(), QStringLiteral(" um "));
    EXPECT_EQ(rules.value(0, "replacement").toString(), QString());
    EXPECT_FALSE(rules.value(0, "active").toBool());
    EXPECT_TRUE(rules.value(0, "newTranscriptsOnly").toBool());
    EXPECT_EQ(rules.value(1, "pattern").toString(), QStringLiteral("colour"));

    // A rule saved elsewhere shows at once.
    storeRule(QStringLiteral("Corvain"), QStringLiteral("Corvane"), 10);
    // No wait stands between the save and this check, so the list has to be up to date by the time
    // save returns.
    ASSERT_EQ(rules.count(), 3);
    EXPECT_EQ(rules.value(0, "pattern").toString(), QStringLiteral("Corvain"));
}

TEST_F(FindReplaceScreen, ApplyToLibraryNeedsAnActiveRuleForAllTranscripts)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<bool, FindReplaceScope>> rules;
        bool enabled;
    };
    // Being active and covering all transcripts must hold for the same rule. The second and third
    // cases each meet one condition only; the last adds a rule that meets both beside one that
    // does not.
    const Case cases[] = {
        {"no rule", {}, false},
        {"every rule inactive", {{false, FindReplaceScope::allTranscripts}}, false},
        {"every active rule for new transcripts only", {{true, FindReplaceScope::newTranscriptsOnly}}, false},
        {"one active rule for all transcripts",
         {{true, FindReplaceScope::newTranscriptsOnly}, {true, FindReplaceScope::allTranscripts}},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one library, so the rules of the case before are removed first; a
        // leftover active rule would enable the button for the wrong reason.
        for (const auto &rule : context().fetch<FindReplaceRule>())
            context().deleteModel(rule);
        context().save();
        int minute = 0;
        for (const auto &[active, scope] : c.rules)
            storeRule(QStringLiteral("a"), QStringLiteral("b"), minute++, active, scope);
        FindReplaceSettingsViewModel viewModel(context());
        EXPECT_EQ(viewModel.canApplyToLibrary(), c.enabled);
    }
    // It follows the switches.
    FindReplaceSettingsViewModel viewModel(context());
    QSignalSpy changed(&viewModel, &FindReplaceSettingsViewModel::rulesChanged);
    // Row 0 is the newest rule, which is the second one of the last case, stored at minute 1 for
    // all transcripts. Switching it off leaves only the rule for new transcripts, so the button
    // goes off too.
    viewModel.toggleActive(viewModel.rules()->value(0, "ruleId").toString());
    EXPECT_FALSE(viewModel.canApplyToLibrary());
    // A switch both changes the rule and saves it, yet listeners must hear of it exactly once.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(FindReplaceScreen, AddingStoresTheDraftAsTypedAndClosesTheEditor)
{
    FindReplaceSettingsViewModel viewModel(context());
    FindReplaceRuleEditorViewModel &editor = *viewModel.editor();
    EXPECT_FALSE(editor.isOpen());
    viewModel.add();
    ASSERT_TRUE(editor.isOpen());
    EXPECT_FALSE(editor.isExisting());
    EXPECT_TRUE(editor.active());
    EXPECT_FALSE(editor.caseSensitive() || editor.wholeWord() || editor.regex() || editor.newTranscriptsOnly());
    // Whitespace alone does not count as a pattern, but spaces around a word are part of it:
    // further down " um " is stored with both of its spaces.
    for (const char *blank : {"", "   ", " \n\t "}) {
        editor.setPattern(QString::fromLatin1(blank));
        EXPECT_FALSE(editor.canSave()) << '"' << blank << '"';
    }
    editor.setPattern(QStringLiteral(" um "));
    editor.setReplacement(QStringLiteral(" "));
    editor.setWholeWord(true);
    editor.setNewTranscriptsOnly(true);
    EXPECT_TRUE(editor.canSave());
    const QDateTime before = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(viewModel.commitDraft());
    EXPECT_FALSE(editor.isOpen());
    EXPECT_TRUE(viewModel.errorMessage().isEmpty());

    const auto stored = storedRules();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front()->pattern(), QStringLiteral(" um "));
    EXPECT_EQ(stored.front()->replacement(), QStringLiteral(" "));
    EXPECT_TRUE(stored.front()->wholeWord());
    EXPECT_EQ(stored.front()->scope(), FindReplaceScope::newTranscriptsOnly);
    EXPECT_EQ(stored.front()->priority(), 0);
    // The millisecond of slack lets a time pass that lost a fraction on its way through the file.
    EXPECT_GE(stored.front()->createdAt(), before.addMSecs(-1)) << "stamped when saved, not when opened";
    EXPECT_EQ(viewModel.rules()->count(), 1);

    // The same pattern again is a second rule.
    viewModel.add();
    // The editor is the same object as before, opened again by add. Patterns need not be unique,
    // so this commit must add a record and not update the first one.
    editor.setPattern(QStringLiteral(" um "));
    ASSERT_TRUE(viewModel.commitDraft());
    EXPECT_EQ(storedRules().size(), 2u);
}

TEST_F(FindReplaceScreen, EditingKeepsTheIdentityAndCancelStoresNothing)
{
    const auto rule = storeRule(QStringLiteral("colour"), QStringLiteral("color"), 0);
    FindReplaceSettingsViewModel viewModel(context());
    FindReplaceRuleEditorViewModel &editor = *viewModel.editor();
    const QString id = uuidText(rule->id());

    viewModel.edit(id);
    ASSERT_TRUE(editor.isOpen());
    EXPECT_TRUE(editor.isExisting());
    EXPECT_EQ(editor.pattern(), QStringLiteral("colour"));
    editor.setReplacement(QStringLiteral("COLOR"));
    viewModel.cancelEdit();
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(storedRules().front()->replacement(), QStringLiteral("color"));

    // Opening the rule again must load the stored values, not the draft that was cancelled. The
    // commit then changes the record in place: still one rule, with the same id and creation time.
    viewModel.edit(id);
    editor.setReplacement(QStringLiteral("hue"));
    editor.setRegex(true);
    ASSERT_TRUE(viewModel.commitDraft());
    const auto stored = storedRules();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front()->id(), rule->id());
    EXPECT_EQ(stored.front()->replacement(), QStringLiteral("hue"));
    EXPECT_TRUE(stored.front()->regex());
    EXPECT_EQ(stored.front()->createdAt(), findReplaceMonday);

    // Deleted elsewhere while the editor was open: nothing is stored.
    viewModel.edit(id);
    {
        // A separate context deletes the rule, while the editor still holds a draft for its id.
        // The commit has to notice that the record is gone instead of inserting it anew. Unlike
        // after a failed save, the editor closes, since there is nothing left to save to.
        ModelContext other(*container);
        other.deleteModel(other.fetch<FindReplaceRule>().front());
        other.save();
    }
    LogCapture logs;
    EXPECT_FALSE(viewModel.commitDraft());
    EXPECT_FALSE(editor.isOpen());
    EXPECT_TRUE(logs.contains(QStringLiteral("not found")));
    EXPECT_TRUE(storedRules().empty());
}

TEST_F(FindReplaceScreen, SwitchingAndDeletingChangeTheStoredRule)
{
    const auto rule = storeRule(QStringLiteral("colour"), QStringLiteral("color"), 0);
    FindReplaceSettingsViewModel viewModel(context());
    const QString id = uuidText(rule->id());
    viewModel.toggleActive(id);
    EXPECT_FALSE(storedRules().front()->active());
    EXPECT_FALSE(viewModel.rules()->value(0, "active").toBool());
    viewModel.toggleActive(id);
    EXPECT_TRUE(storedRules().front()->active());

    QSignalSpy pending(&viewModel, &FindReplaceSettingsViewModel::pendingDeletionChanged);
    viewModel.requestDelete(id);
    EXPECT_TRUE(viewModel.isDeletionPending());
    EXPECT_EQ(viewModel.pendingDeletionPattern(), QStringLiteral("colour"));
    viewModel.cancelDelete();
    EXPECT_FALSE(viewModel.isDeletionPending());
    EXPECT_EQ(storedRules().size(), 1u);
    viewModel.requestDelete(id);
    viewModel.confirmDelete();
    EXPECT_FALSE(viewModel.isDeletionPending());
    // One signal for each step: request, cancel, request, confirm. A confirmation that announced
    // nothing would leave the dialog's state stale, and one that announced twice would give 5.
    EXPECT_EQ(pending.count(), 4);
    EXPECT_TRUE(storedRules().empty());
    EXPECT_EQ(viewModel.rules()->count(), 0);
}

TEST_F(FindReplaceScreen, AFailedSaveIsRolledBackAndSaysWhy)
{
    const auto rule = storeRule(QStringLiteral("colour"), QStringLiteral("color"), 0);
    FindReplaceSettingsViewModel viewModel(context());
    const QString id = uuidText(rule->id());
    {
        // Saves to this file fail until the end of the inner block. The retry below stands outside
        // it, so the same draft can then be stored.
        StoreWriteBlock fullDisk(path);
        LogCapture logs;

        viewModel.add();
        viewModel.editor()->setPattern(QStringLiteral("teh"));
        EXPECT_FALSE(viewModel.commitDraft());
        EXPECT_TRUE(viewModel.editor()->isOpen()) << "the draft stays for another try";
        EXPECT_EQ(viewModel.errorMessage(), qtTrId("settings.findReplace.error.saveFailed"));
        EXPECT_EQ(viewModel.rules()->count(), 1);

        viewModel.toggleActive(id);
        // This is the very record the view model switched, so undoing the change in the file alone
        // is not enough: the value in memory has to go back to true as well.
        EXPECT_TRUE(rule->active()) << "the record shows what is stored";
        EXPECT_TRUE(viewModel.rules()->value(0, "active").toBool());

        viewModel.requestDelete(id);
        viewModel.confirmDelete();
        EXPECT_EQ(viewModel.errorMessage(), qtTrId("settings.findReplace.error.deleteFailed"));
        EXPECT_EQ(viewModel.rules()->count(), 1);
        EXPECT_TRUE(logs.contains(QStringLiteral("modelContext.save failed")));
    }
    // Nothing stayed pending: the next save stores the retried draft only.
    ASSERT_TRUE(viewModel.commitDraft());
    EXPECT_TRUE(viewModel.errorMessage().isEmpty());
    const auto stored = storedRules();
    // The two rules are "colour" and the retried "teh". Each change left behind by a failed save
    // would show here: a pending insert would make three rules, a pending deletion one, and a
    // pending switch would leave "colour" inactive.
    ASSERT_EQ(stored.size(), 2u);
    for (const auto &r : stored)
        EXPECT_TRUE(r->active()) << r->pattern().toStdString();
}

TEST_F(FindReplaceScreen, TheEditorTriesTheDraftOnASampleLive)
{
    struct Case
    {
        const char *name;
        QString pattern;
        QString replacement;
        bool regex;
        bool wholeWord;
        bool caseSensitive;
        QString sample;
        QString result;
        bool error;
    };
    // Literal matching ignores case unless told otherwise and puts the replacement in as written,
    // so "Colour" becomes "color" without its capital. Whole word leaves "concat" alone but takes
    // "cat." because the full stop ends the word. In the expression, "12pc" and "3 pc" both match
    // and $1 carries the number over. A bad expression or template gives an error and an empty
    // result.
    const Case cases[] = {
        {"literal", "colour", "color", false, false, false, "Colour and colour", "color and color", false},
        {"case sensitive", "colour", "color", false, false, true, "Colour and colour", "Colour and color", false},
        {"whole word", "cat", "dog", false, true, false, "cat concat cat.", "dog concat dog.", false},
        {"expression with a group", "(\\d+) ?pc", "$1 %", true, false, false, "12pc and 3 pc", "12 % and 3 %", false},
        {"expression that does not compile", "(unclosed", "x", true, false, false, "any", "", true},
        {"template naming a missing group", "a", "$2", true, false, false, "a", "", true},
    };
    FindReplaceSettingsViewModel viewModel(context());
    FindReplaceRuleEditorViewModel &editor = *viewModel.editor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        viewModel.add();
        editor.setPattern(c.pattern);
        editor.setReplacement(c.replacement);
        editor.setRegex(c.regex);
        editor.setWholeWord(c.wholeWord);
        editor.setCaseSensitive(c.caseSensitive);
        editor.setSampleText(c.sample);
        EXPECT_EQ(editor.sampleResult(), c.result);
        EXPECT_EQ(!editor.patternError().isEmpty(), c.error) << editor.patternError().toStdString();
        if (c.error) {
            // ICU's error names begin with U_, so this shows that the message carries the
            // library's own error and not just a general text.
            EXPECT_TRUE(editor.patternError().startsWith(QStringLiteral("U_"))) << editor.patternError().toStdString();
        }
        EXPECT_TRUE(editor.canSave()) << "a bad expression can still be saved";
        viewModel.cancelEdit();
    }
}

TEST_F(FindReplaceScreen, ALibraryRunGoesInBatchesOfAHundredNewestFirst)
{
    const auto transcripts = storeTranscripts(250, {QStringLiteral("the cat sat")});
    storeRule(QStringLiteral("cat"), QStringLiteral("cats"), 0);
    FindReplaceSettingsViewModel viewModel(context());
    BatchApplyRun &run = *viewModel.batch();
    std::vector<double> steps;
    // The signal may come without a change in progress, so only values that differ from the last
    // one are kept. The connection is made before the run starts, since the first step expected is
    // 0.0.
    QObject::connect(&run, &BatchApplyRun::changed, [&] {
        if (steps.empty() || steps.back() != run.progress())
            steps.push_back(run.progress());
    });
    QSignalSpy done(&run, &BatchApplyRun::done);
    runToEnd(viewModel);
    // With 250 transcripts in batches of 100, the progress is 0/250, 100/250, 200/250 and 250/250;
    // the last batch holds only 50.
    EXPECT_EQ(steps, (std::vector<double>{0.0, 0.4, 0.8, 1.0}));
    EXPECT_TRUE(viewModel.showsBatch());
    EXPECT_EQ(run.scanned(), 250);
    EXPECT_EQ(run.mutated(), 250);
    EXPECT_EQ(run.failed(), 0);
    EXPECT_EQ(run.statusText(), QStringLiteral("Applied to 250 of 250 transcripts."));
    EXPECT_TRUE(run.failureText().isEmpty());
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0), (QVariantList{250, 250}));
    EXPECT_EQ(storedTexts(), QStringList{QStringLiteral("the cats sat")});
    const auto log = transcripts.front()->findReplaceAuditLog();
    ASSERT_TRUE(log.has_value());
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ(log->front().matchCount, 1);
    EXPECT_TRUE(viewModel.canUndoLibraryRun());
    viewModel.closeBatch();
    EXPECT_FALSE(viewModel.showsBatch());
}

TEST_F(FindReplaceScreen, RunningTwiceChangesTheTextOnceAndUndoPutsItBack)
{
    const auto transcripts = storeTranscripts(1000, {QStringLiteral("the cat sat"), QStringLiteral("no match")});
    // One transcript the pipeline's hook already rewrote with the rule.
    auto rule = storeRule(QStringLiteral("cat"), QStringLiteral("cats"), 0);
    // The hook's work is imitated by hand: the text is already changed and the audit log names the
    // rule with its pattern and replacement. The run has to recognise this entry, which leaves 999
    // of the 1000 transcripts to change.
    const auto &hooked = transcripts[10];
    hooked->segments().front()->setText(QStringLiteral("the cats sat"));
    hooked->setFindReplaceAuditLog(
        std::vector<FindReplaceApplication>{{rule->id(), rule->pattern(), rule->replacement(), findReplaceMonday, 1}});
    context().save();

    FindReplaceSettingsViewModel viewModel(context());
    runToEnd(viewModel);
    EXPECT_EQ(viewModel.batch()->mutated(), 999) << "the hook's transcript is skipped";
    viewModel.closeBatch();
    runToEnd(viewModel);
    // The new text "the cats sat" still contains "cat", so applying the rule again would make it
    // "the catss sat". What holds the second run back is the audit log, not the lack of a match.
    EXPECT_EQ(viewModel.batch()->mutated(), 0);
    EXPECT_EQ(storedTexts(), (QStringList{QStringLiteral("no match"), QStringLiteral("the cats sat")}));
    EXPECT_EQ(transcripts.front()->findReplaceAuditLog()->size(), 1u);

    // An edited rule applies anew.
    viewModel.closeBatch();
    viewModel.edit(uuidText(rule->id()));
    viewModel.editor()->setPattern(QStringLiteral("sat"));
    viewModel.editor()->setReplacement(QStringLiteral("sits"));
    ASSERT_TRUE(viewModel.commitDraft());
    runToEnd(viewModel);
    // The rule kept its id but has a new pattern and replacement, so a log entry with the same id
    // must not be enough to skip a transcript. The hook's transcript contains "sat" as well and is
    // changed this time.
    EXPECT_EQ(viewModel.batch()->mutated(), 1000);

    // A segment the user edited after the runs keeps the edit.
    const auto edited = transcripts[5]->segments().front();
    edited->setText(QStringLiteral("my own words"));
    context().save();
    viewModel.undoLibraryRun();
    EXPECT_TRUE(viewModel.errorMessage().isEmpty());
    EXPECT_FALSE(viewModel.canUndoLibraryRun());
    // Undo goes back over all the runs, not just the last. The user's text stays in transcript 5,
    // the hook's transcript loses only "sits" and returns to "the cats sat", and the other 998
    // return to "the cat sat".
    EXPECT_EQ(storedTexts(),
              (QStringList{QStringLiteral("my own words"), QStringLiteral("no match"), QStringLiteral("the cat sat"),
                           QStringLiteral("the cats sat")}));
    EXPECT_EQ(hooked->segments().front()->text(), QStringLiteral("the cats sat"))
        << "the hook's change is not the run's";
    EXPECT_EQ(transcripts.front()->segments().front()->text(), QStringLiteral("the cat sat"));
    EXPECT_FALSE(transcripts.front()->findReplaceAuditLog().has_value());
    ASSERT_TRUE(hooked->findReplaceAuditLog().has_value());
    EXPECT_EQ(hooked->findReplaceAuditLog()->size(), 1u) << "the hook's entry stays";
    // The stored rewrites are used up by the undo, including the one whose segment was left alone
    // because of the user's edit. Otherwise a later undo would still find it.
    EXPECT_EQ(context().fetchCount<SegmentRewrite>(), 0);

    // After the undo the rule applies again.
    runToEnd(viewModel);
    // The rule is now "sat" to "sits", so the hook's transcript counts this time. The one left out
    // is transcript 5, whose texts "my own words" and "no match" have nothing to replace.
    EXPECT_EQ(viewModel.batch()->mutated(), 999);
}

TEST_F(FindReplaceScreen, ABatchThatCannotBeSavedCountsAsFailedAndLeavesNothingPending)
{
    storeTranscripts(150, {QStringLiteral("the cat sat")});
    storeRule(QStringLiteral("cat"), QStringLiteral("cats"), 0);
    FindReplaceSettingsViewModel viewModel(context());
    BatchApplyRun &run = *viewModel.batch();
    std::optional<StoreWriteBlock> fullDisk;
    bool filled = false;
    // The disk fills up after the first batch was saved.
    QObject::connect(&run, &BatchApplyRun::changed, [&] {
        // The flag keeps the disk from filling up a second time: the repeat run at the end passes
        // 100 scanned transcripts too, and its saves have to succeed.
        if (run.scanned() == 100 && !filled) {
            filled = true;
            fullDisk.emplace(path);
        }
    });
    LogCapture logs;
    runToEnd(viewModel);
    EXPECT_EQ(run.scanned(), 150);
    EXPECT_EQ(run.mutated(), 100);
    // Failed transcripts still count as scanned: 150 scanned is 100 changed plus 50 failed.
    EXPECT_EQ(run.failed(), 50);
    EXPECT_EQ(run.statusText(), QStringLiteral("Applied to 100 of 150 transcripts."));
    EXPECT_EQ(run.failureText(), QStringLiteral("50 transcripts could not be saved and were left as they were."));
    EXPECT_TRUE(logs.contains(QStringLiteral("per-batch save failed")));
    fullDisk.reset();
    context().save(); // anything left pending would be written now
    EXPECT_EQ(storedTexts(), (QStringList{QStringLiteral("the cat sat"), QStringLiteral("the cats sat")}));
    // Each transcript has one matching segment, so the saved batch left 100 rewrites. The failed
    // batch must leave none, or undo would work on changes that were never stored.
    EXPECT_EQ(context().fetchCount<SegmentRewrite>(), 100);
    // The left-over transcripts get the rule next time.
    viewModel.closeBatch();
    runToEnd(viewModel);
    EXPECT_EQ(run.mutated(), 50);
    EXPECT_EQ(storedTexts(), QStringList{QStringLiteral("the cats sat")});
}

TEST_F(FindReplaceScreen, AnActionThatThrowsAfterAPartialChangeChangesNothingOfItsTranscript)
{
    // Two segments each; the action rewrites both, but for one transcript it
    // throws after the first. The batch's other changes are saved; that
    // transcript keeps both texts as they were.
    const auto transcripts = storeTranscripts(150, {QStringLiteral("one"), QStringLiteral("two")});
    // With the newest first, the run starts at index 149 and reaches 120 as the thirtieth
    // transcript, so 29 others in the batch already hold unsaved changes when the action throws.
    const QUuid throwing = transcripts[120]->id(); // in the first batch, after others changed
    BatchApplyRun run(context());
    LogCapture logs;
    run.start([&](Transcript &transcript) -> BatchApplyRun::Revert {
        auto segments = transcript.segments();
        std::vector<QString> before;
        for (const auto &segment : segments) {
            before.push_back(segment->text());
            // The text is changed before the throw, and no Revert has been returned by then. The
            // run therefore has to restore this segment without the action's help, and must not
            // lose the other changes of the batch while doing so.
            segment->setText(segment->text() + QStringLiteral(" changed"));
            if (transcript.id() == throwing)
                throw std::runtime_error("the rule broke halfway");
        }
        // The segments and their old texts are captured by value, because the run may call this
        // after the action and its locals are gone.
        return [segments, before] {
            for (size_t i = 0; i < segments.size(); ++i)
                segments[i]->setText(before[i]);
        };
    });
    ASSERT_TRUE(waitUntil([&] { return run.isFinished(); }, 60s));
    EXPECT_EQ(run.scanned(), 150);
    EXPECT_EQ(run.mutated(), 149);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(logs.contains(QStringLiteral("action threw")));

    reader = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                              ModelConfiguration::file(path));
    int changed = 0;
    for (const auto &transcript : reader->mainContext().fetch<Transcript>()) {
        QStringList texts;
        for (const auto &segment : transcript->segments())
            texts << segment->text();
        texts.sort();
        if (transcript->id() == throwing) {
            EXPECT_EQ(texts, (QStringList{QStringLiteral("one"), QStringLiteral("two")})) << "half a change was saved";
        } else {
            EXPECT_EQ(texts, (QStringList{QStringLiteral("one changed"), QStringLiteral("two changed")}));
            ++changed;
        }
    }
    EXPECT_EQ(changed, 149);
}

TEST_F(FindReplaceScreen, CancelStopsBeforeTheNextBatch)
{
    storeTranscripts(250, {QStringLiteral("the cat sat")});
    storeRule(QStringLiteral("cat"), QStringLiteral("cats"), 0);
    FindReplaceSettingsViewModel viewModel(context());
    BatchApplyRun &run = *viewModel.batch();
    QObject::connect(&run, &BatchApplyRun::changed, [&] {
        // Cancel is called from inside the run's own signal, once the first batch is counted. That
        // batch stays applied, and the run still has to report itself finished, or runToEnd would
        // wait until its timeout. The total in the status text stays 250.
        if (run.scanned() == 100)
            run.cancel();
    });
    runToEnd(viewModel);
    EXPECT_TRUE(run.isCancelled());
    EXPECT_EQ(run.scanned(), 100);
    EXPECT_EQ(run.mutated(), 100);
    EXPECT_EQ(run.statusText(), QStringLiteral("Applied to 100 of 250 transcripts."));
}

TEST_F(FindReplaceScreen, AnEmptyLibraryFinishesAtOnceAndTheViewModelMayGoMidRun)
{
    storeRule(QStringLiteral("cat"), QStringLiteral("cats"), 0);
    {
        FindReplaceSettingsViewModel viewModel(context());
        runToEnd(viewModel);
        EXPECT_EQ(viewModel.batch()->statusText(), QStringLiteral("Applied to 0 of 0 transcripts."));
        EXPECT_FALSE(viewModel.canUndoLibraryRun());
    }
    storeTranscripts(300, {QStringLiteral("the cat sat")});
    {
        auto viewModel = std::make_unique<FindReplaceSettingsViewModel>(context());
        viewModel->applyToLibrary();
        // The check is for at least 100, since more batches may be done by the time the condition
        // is looked at again.
        ASSERT_TRUE(waitUntil([&] { return viewModel->batch()->scanned() >= 100; }));
        // The view model goes away while its run still has work ahead. Turning the event loop
        // afterwards gives leftover callbacks the chance to arrive, so one that still used the
        // destroyed objects could show up here.
        viewModel.reset();
        drainEvents();
    }
    // What was saved stays saved and can be undone by the next pane.
    FindReplaceSettingsViewModel next(context());
    EXPECT_TRUE(next.canUndoLibraryRun());
    next.undoLibraryRun();
    // However many batches were saved before the pane went away, a single old text must remain.
    // The new view model never ran anything itself, so undo has to work from what the library
    // holds.
    EXPECT_EQ(storedTexts(), QStringList{QStringLiteral("the cat sat")});
}

TEST_F(FindReplaceScreen, ThePaneInTheSettingsWindow)
{
    // This test draws from the screen fixture's own store and defaults; rules put into the library
    // of the test class would not appear in the window.
    ScreenFixture fixture;
    auto &store = fixture.store().mainContext();
    store.insert(FindReplaceRule::make(QUuid::createUuid(), QStringLiteral("Corvain"), QStringLiteral("Corvane"), true,
                                       true, false, true, FindReplaceScope::allTranscripts, 0, findReplaceMonday));
    // One minute newer, so it is listed above the first rule. Between them the two rules show an
    // active and an inactive row, a literal and an expression, an empty replacement and both
    // scopes.
    store.insert(FindReplaceRule::make(QUuid::createUuid(), QStringLiteral("\\bum+\\b"), QString(), false, false, true,
                                       false, FindReplaceScope::newTranscriptsOnly, 0, findReplaceMonday.addSecs(60)));
    store.save();
    fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("findReplace"));
    for (const auto scheme : {ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark}) {
        const QString name = scheme == ScreenFixture::Scheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        ASSERT_NE(fixture.show(QStringLiteral("settings"), {900, 600}, scheme), nullptr);
        // The window can be there before the pane's list is, so the picture is taken only once the
        // list item exists.
        ASSERT_TRUE(waitUntil([&] { return fixture.item(QStringLiteral("findReplaceRules")) != nullptr; }));
        fixture.grab(QStringLiteral("settings-findReplace-900x600-") + name);
    }
}
