// The custom vocabulary pane over a real SQLite library file: the term list
// (newest first, every language, following every save), the prompt coverage
// of the English terms, the editor's draft (blank, of a stored term, Save
// only with a term, spellings added trimmed and removed by position), the
// language stored trimmed and lower-cased, switching, deleting after a
// confirmation, saves that fail on a full disk (rolled back, the reason
// shown, the editor kept open), and a term saved here priming the on-device
// engine's decoder in a real pipeline run.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/Screens/TranscriptRules/CustomVocabularySettingsViewModel.h"
#include "Integrations/TextRules/VocabularyResolver.h"
#include "Models/Transcript.h"
#include "Models/VocabularyTerm.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Speech/SpeechPipelineConfig.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/SpeechFixture.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"
#include "support/WhisperTestModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// A fixed moment, Monday 7 December 2026 at 09:00 UTC, from which the stored terms count their
// creation times. Rows are ordered by creation, so fixed times make each expected row number exact
// without relying on the clock.
const QDateTime vocabularyMonday(QDate(2026, 12, 7), QTime(9, 0), Qt::UTC);

// Each test writes through one container and checks through a second one on the same path. Members
// are destroyed in reverse order, so both containers are gone before the temporary folder is.
class CustomVocabularyScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(path));
    }

    ModelContext &context() { return container->mainContext(); }

    // Stores a term directly, without the editor, so the language goes in exactly as given and is
    // not normalised. It saves through the same main context the view model is built on. Tests
    // give each term its own minutesAfter, which fixes the order: 0 is 09:00 and 5 is 09:05.
    std::shared_ptr<VocabularyTerm> storeTerm(const QString &text, int minutesAfter, QStringList spellings = {},
                                              const QString &language = QStringLiteral("en"), bool active = true)
    {
        auto term = VocabularyTerm::make(QUuid::createUuid(), text, std::move(spellings), language, active,
                                         vocabularyMonday.addSecs(60 * minutesAfter));
        context().insert(term);
        context().save();
        return term;
    }

    // What another reader of the file finds, oldest first.
    std::vector<std::shared_ptr<VocabularyTerm>> storedTerms()
    {
        // A new container is opened on every call, so the checks see what reached the file rather
        // than objects still held by the writing context. It is kept in a member so that it
        // outlives the returned records; the next call replaces it, so use one result before
        // asking for another.
        reader = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                  ModelConfiguration::file(path));
        FetchDescriptor<VocabularyTerm> oldestFirst;
        // This is the reverse of the order on screen: front() is the oldest term and back() the
        // one saved last, while row 0 of the list is the newest.
        oldestFirst.sortBy = {SortDescriptor<VocabularyTerm>::forward(VocabularyTerm::Keys::createdAt)};
        return reader->mainContext().fetch(oldestFirst);
    }

    ScreenFixture texts; // the application's English texts
    TempDir dir;
    QString path;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<ModelContainer> reader;
};

} // namespace

TEST_F(CustomVocabularyScreen, ListsEveryTermNewestFirstAndCountsTheEnglishOnesInThePrompt)
{
    storeTerm(QStringLiteral("Corvane"), 0, {QStringLiteral("Korvane"), QStringLiteral("Corvain")});
    storeTerm(QStringLiteral("Größe"), 1, {}, QStringLiteral("de"));
    storeTerm(QStringLiteral("Standup"), 2, {}, QStringLiteral("en"), false);
    // A term without text is still listed, and as the last one stored it takes row 0. The others
    // follow backwards: "Standup" in row 1, "Größe" in row 2, "Corvane" in row 3.
    storeTerm(QString(), 3);
    CustomVocabularySettingsViewModel viewModel(context());
    RowListModel &terms = *viewModel.terms();
    // The result is kept in a local so that it stays alive while the later save adds a row.
    const auto checked = checkListModel(terms);
    ASSERT_EQ(terms.count(), 4);
    EXPECT_EQ(terms.value(0, "term").toString(), QString());
    EXPECT_EQ(terms.value(1, "term").toString(), QStringLiteral("Standup"));
    EXPECT_FALSE(terms.value(1, "active").toBool());
    EXPECT_EQ(terms.value(2, "language").toString(), QStringLiteral("de"));
    EXPECT_EQ(terms.value(2, "spellings").toString(), QString());
    EXPECT_EQ(terms.value(3, "spellings").toString(), QStringLiteral("Korvane, Corvain"));
    EXPECT_EQ(viewModel.indicatorLanguage(), QStringLiteral("en"));
    // Only the active English term with a text counts.
    EXPECT_EQ(viewModel.coverageIncluded(), 1);
    // The other three fall out for different reasons: "Größe" is German, "Standup" is switched off
    // and the last one has no text.
    EXPECT_EQ(viewModel.coverageTotal(), 1);

    // Saved elsewhere: the list and the count follow, and the count is the
    // one the pipeline's prompt holds (224 characters: the oldest term no
    // longer fits after a long new one).
    QSignalSpy coverage(&viewModel, &CustomVocabularySettingsViewModel::coverageChanged);
    // Joined with ", ", the new term takes 200 + 2 + 1 = 203 characters. "Corvane, Korvane,
    // Corvain" needs 25 more and a separator of 2, which makes 230 and passes 224. So the total
    // rises to 2 while the included count stays at 1.
    storeTerm(QString(200, QLatin1Char('x')), 4, {QStringLiteral("y")});
    ASSERT_EQ(terms.count(), 5);
    EXPECT_EQ(terms.value(0, "spellings").toString(), QStringLiteral("y"));
    EXPECT_EQ(viewModel.coverageIncluded(), 1);
    EXPECT_EQ(viewModel.coverageTotal(), 2);
    EXPECT_EQ(coverage.count(), 1);
    const auto stored = storedTerms();
    // The resolver is run again over the terms a separate reader finds, oldest first, and must
    // reach the same 1 of 2 that the pane shows.
    EXPECT_EQ(VocabularyResolver::promptCoverage(QStringLiteral("en"), stored),
              (VocabularyCoverage{viewModel.coverageIncluded(), viewModel.coverageTotal()}));
}

TEST_F(CustomVocabularyScreen, TheEditorWorksOnTheDraft)
{
    CustomVocabularySettingsViewModel viewModel(context());
    // One editor object serves the view model throughout, so this reference stays in use while the
    // editor is opened, closed and opened again.
    VocabularyTermEditorViewModel &editor = *viewModel.editor();
    EXPECT_FALSE(editor.isOpen());
    viewModel.add();
    ASSERT_TRUE(editor.isOpen());
    EXPECT_FALSE(editor.isExisting());
    EXPECT_EQ(editor.term(), QString());
    EXPECT_EQ(editor.language(), QStringLiteral("en"));
    EXPECT_TRUE(editor.active());
    EXPECT_TRUE(editor.alternativeSpellings().isEmpty());

    struct TermCase
    {
        QString term;
        bool canSave;
    };
    // Blank is judged on the trimmed text, but the draft keeps what was typed: " Corvane " can be
    // saved and keeps both spaces. The last case leaves "a" in the draft, and the check after the
    // loop needs that, since it expects Save to stay possible.
    const TermCase terms[] = {
        {"", false}, {"   ", false}, {" \n\t ", false}, {" Corvane ", true}, {"a", true},
    };
    for (const TermCase &c : terms) {
        editor.setTerm(c.term);
        EXPECT_EQ(editor.canSave(), c.canSave) << '"' << c.term.toStdString() << '"';
        EXPECT_EQ(editor.term(), c.term) << "kept as typed";
    }
    // Nothing but the term decides Save.
    editor.setLanguage(QString());
    editor.setActive(false);
    EXPECT_TRUE(editor.canSave());

    struct AddCase
    {
        const char *name;
        QString typed;
        QStringList spellings;
        QString fieldAfter;
    };
    // The cases build on one another and their order matters: each list holds everything added so
    // far. The blank case therefore still expects "Korvane" from the case before it.
    const AddCase adds[] = {
        {"trimmed", "  Korvane \n", {"Korvane"}, ""},
        {"blank is refused and stays", "   ", {"Korvane"}, "   "},
        {"duplicates are kept", "Korvane", {"Korvane", "Korvane"}, ""},
        {"another", "Corvain", {"Korvane", "Korvane", "Corvain"}, ""},
    };
    for (const AddCase &c : adds) {
        SCOPED_TRACE(c.name);
        editor.setNewAlternate(c.typed);
        EXPECT_EQ(editor.canAddAlternate(), !c.typed.trimmed().isEmpty());
        // Called even when canAddAlternate() is false, so the refusal has to come from
        // addAlternate() itself and not only from a disabled button. A refused text stays in the
        // field, while an accepted one empties it.
        editor.addAlternate();
        EXPECT_EQ(editor.alternativeSpellings(), c.spellings);
        EXPECT_EQ(editor.newAlternate(), c.fieldAfter);
    }
    // In place, as typed; a cleared one stays until removed.
    editor.setAlternate(1, QString());
    EXPECT_EQ(editor.alternativeSpellings(), (QStringList{"Korvane", "", "Corvain"}));
    // The list has three entries, so the valid positions are 0 to 2. Position 3 is just past the
    // end and 7 is far beyond it; both calls must leave the list alone rather than append or fail.
    editor.setAlternate(3, QStringLiteral("past the end"));
    editor.removeAlternate(7);
    EXPECT_EQ(editor.alternativeSpellings(), (QStringList{"Korvane", "", "Corvain"}));
    // Removal goes by position because equal spellings cannot be told apart by text. The entries
    // behind move up, so the cleared one is now at 0.
    editor.removeAlternate(0);
    EXPECT_EQ(editor.alternativeSpellings(), (QStringList{"", "Corvain"}));

    // Cancelling drops the draft and the half-typed spelling.
    editor.setNewAlternate(QStringLiteral("half"));
    viewModel.cancelEdit();
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(editor.newAlternate(), QString());
    EXPECT_TRUE(storedTerms().empty());
}

TEST_F(CustomVocabularyScreen, AddingStoresTheTermAsTypedWithItsLanguageNormalised)
{
    struct Case
    {
        QString typedLanguage;
        QString storedLanguage;
    };
    // Trimming and lower-casing apply to the whole code, region included, so "pt-BR" becomes
    // "pt-br". An empty language stays empty and does not turn into the default "en".
    const Case cases[] = {
        {"en", "en"}, {" EN ", "en"}, {"De\t", "de"}, {"", ""}, {"pt-BR", "pt-br"},
    };
    CustomVocabularySettingsViewModel viewModel(context());
    VocabularyTermEditorViewModel &editor = *viewModel.editor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typedLanguage.toStdString());
        viewModel.add();
        editor.setTerm(QStringLiteral(" Corvane "));
        editor.setNewAlternate(QStringLiteral("Korvane"));
        editor.addAlternate();
        editor.setLanguage(c.typedLanguage);
        // Taken after the editor was opened and filled, just before the commit. The check below
        // allows the stored time to lie 1 ms earlier.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        LogCapture logs;
        ASSERT_TRUE(viewModel.commitDraft());
        EXPECT_FALSE(editor.isOpen());
        EXPECT_TRUE(viewModel.errorMessage().isEmpty());
        // Each round commits later than the one before, so the last record in creation order is
        // the one just added.
        const auto stored = storedTerms().back();
        EXPECT_EQ(stored->term(), QStringLiteral(" Corvane ")) << "both spaces kept";
        EXPECT_EQ(stored->alternativeSpellings(), QStringList{QStringLiteral("Korvane")});
        EXPECT_EQ(stored->language(), c.storedLanguage);
        EXPECT_TRUE(stored->active());
        EXPECT_GE(stored->createdAt(), before.addMSecs(-1)) << "stamped when saved, not when opened";
        EXPECT_TRUE(logs.contains(QStringLiteral("Inserted VocabularyTerm ") + uuidText(stored->id())));
    }
    // The same text twice in one language is two terms.
    EXPECT_EQ(storedTerms().size(), std::size(cases));
    EXPECT_EQ(viewModel.terms()->count(), int(std::size(cases)));

    // A blank term stores nothing and closes the editor.
    viewModel.add();
    editor.setTerm(QStringLiteral("   "));
    // false has two outcomes for the editor: a blank term closes it, while a save that fails
    // leaves it open with its draft. Callers cannot tell the two apart from the return value
    // alone.
    EXPECT_FALSE(viewModel.commitDraft());
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(storedTerms().size(), std::size(cases));
}

TEST_F(CustomVocabularyScreen, EditingKeepsTheIdentityAndCancelStoresNothing)
{
    const auto term = storeTerm(QStringLiteral("Corvane"), 0, {QStringLiteral("Korvane")});
    // A newer neighbour puts the edited term in row 1 on screen and at the front of storedTerms().
    // Had the edit stamped a new creation time, both places would change.
    storeTerm(QStringLiteral("Newer"), 5);
    CustomVocabularySettingsViewModel viewModel(context());
    VocabularyTermEditorViewModel &editor = *viewModel.editor();
    const QString id = uuidText(term->id());

    viewModel.edit(id);
    ASSERT_TRUE(editor.isOpen());
    EXPECT_TRUE(editor.isExisting());
    EXPECT_EQ(editor.term(), QStringLiteral("Corvane"));
    EXPECT_EQ(editor.alternativeSpellings(), QStringList{QStringLiteral("Korvane")});
    editor.setTerm(QStringLiteral("changed"));
    // The setters touch only the draft, so the file still holds "Corvane" after cancelling, and
    // the next edit() starts again from the stored term.
    viewModel.cancelEdit();
    EXPECT_EQ(storedTerms().front()->term(), QStringLiteral("Corvane"));

    viewModel.edit(id);
    editor.setTerm(QStringLiteral("Corvane Studio"));
    editor.removeAlternate(0);
    editor.setLanguage(QStringLiteral("EN "));
    editor.setActive(false);
    ASSERT_TRUE(viewModel.commitDraft());
    const auto stored = storedTerms();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.front()->id(), term->id());
    EXPECT_EQ(stored.front()->term(), QStringLiteral("Corvane Studio"));
    EXPECT_TRUE(stored.front()->alternativeSpellings().isEmpty());
    EXPECT_EQ(stored.front()->language(), QStringLiteral("en"));
    EXPECT_FALSE(stored.front()->active());
    EXPECT_EQ(stored.front()->createdAt(), vocabularyMonday);
    // The row keeps its place: the order is by creation.
    EXPECT_EQ(viewModel.terms()->value(1, "termId").toString(), id);

    // Deleted elsewhere while the editor was open: nothing is stored.
    viewModel.edit(id);
    {
        // A second context on the same container plays the other party. The term is fetched again
        // there, so the record deleted is that context's own and not the one held by the test.
        ModelContext other(*container);
        other.deleteModel(other.fetch<VocabularyTerm>({VocabularyTerm::Keys::id == term->id(), {}, {}, {}}).front());
        other.save();
    }
    // The commit must not bring the deleted term back as a new one. Only "Newer" remains, which is
    // the single record counted below.
    EXPECT_FALSE(viewModel.commitDraft());
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(storedTerms().size(), 1u);
}

TEST_F(CustomVocabularyScreen, SwitchingAndDeletingChangeTheStoredTerm)
{
    const auto term = storeTerm(QStringLiteral("Corvane"), 0);
    CustomVocabularySettingsViewModel viewModel(context());
    const QString id = uuidText(term->id());
    // Switching saves at once, with no editor involved. This is the only term, so switching it off
    // takes the coverage total to 0.
    viewModel.toggleActive(id);
    EXPECT_FALSE(storedTerms().front()->active());
    EXPECT_FALSE(viewModel.terms()->value(0, "active").toBool());
    EXPECT_EQ(viewModel.coverageTotal(), 0);
    viewModel.toggleActive(id);
    EXPECT_TRUE(storedTerms().front()->active());
    EXPECT_EQ(viewModel.coverageTotal(), 1);

    QSignalSpy pending(&viewModel, &CustomVocabularySettingsViewModel::pendingDeletionChanged);
    // A request only marks the term; the file is untouched until confirmDelete(). Request, cancel,
    // request and confirm each change the pending state, which gives the four signals counted
    // below.
    viewModel.requestDelete(id);
    EXPECT_TRUE(viewModel.isDeletionPending());
    viewModel.cancelDelete();
    EXPECT_FALSE(viewModel.isDeletionPending());
    EXPECT_EQ(storedTerms().size(), 1u);
    viewModel.requestDelete(id);
    viewModel.confirmDelete();
    EXPECT_FALSE(viewModel.isDeletionPending());
    EXPECT_EQ(pending.count(), 4);
    EXPECT_TRUE(storedTerms().empty());
    EXPECT_EQ(viewModel.terms()->count(), 0);
    EXPECT_EQ(viewModel.coverageTotal(), 0);
}

TEST_F(CustomVocabularyScreen, AFailedSaveIsRolledBackAndSaysWhy)
{
    // The capitals are deliberate: a commit would normalise the language to "en", so finding "EN"
    // afterwards shows that this change was undone together with the new text.
    const auto term = storeTerm(QStringLiteral("Corvane"), 0, {}, QStringLiteral("EN"));
    CustomVocabularySettingsViewModel viewModel(context());
    VocabularyTermEditorViewModel &editor = *viewModel.editor();
    const QString id = uuidText(term->id());
    {
        // Writes fail for as long as this object lives. The braces end it before the retry below,
        // which has to succeed.
        StoreWriteBlock fullDisk(path);
        LogCapture logs;

        viewModel.add();
        editor.setTerm(QStringLiteral("Kubernetes"));
        EXPECT_FALSE(viewModel.commitDraft());
        EXPECT_TRUE(editor.isOpen()) << "the draft stays for another try";
        EXPECT_EQ(editor.term(), QStringLiteral("Kubernetes"));
        EXPECT_EQ(viewModel.errorMessage(), qtTrId("settings.customVocabulary.error.saveFailed"));
        // The list still has one row, so the failed insert left no unsaved term behind in the
        // context.
        EXPECT_EQ(viewModel.terms()->count(), 1);
        EXPECT_TRUE(logs.contains(QStringLiteral("commitDraft insert failed: ")));

        viewModel.cancelEdit();
        viewModel.edit(id);
        editor.setTerm(QStringLiteral("renamed"));
        EXPECT_FALSE(viewModel.commitDraft());
        EXPECT_TRUE(editor.isOpen());
        // This looks at the record in the view model's own context, not at the file. A failed save
        // must also undo the values in memory, or the screen would show a name that was never
        // stored.
        EXPECT_EQ(term->term(), QStringLiteral("Corvane")) << "the record shows what is stored";
        EXPECT_EQ(term->language(), QStringLiteral("EN"));
        EXPECT_TRUE(logs.contains(QStringLiteral("commitDraft update failed: ")));
        viewModel.cancelEdit();

        viewModel.toggleActive(id);
        EXPECT_TRUE(term->active());
        EXPECT_TRUE(viewModel.terms()->value(0, "active").toBool());
        EXPECT_TRUE(logs.contains(QStringLiteral("toggleActive save failed: ")));

        viewModel.requestDelete(id);
        viewModel.confirmDelete();
        // The pending state is cleared even though the delete failed, so another attempt has to
        // begin with requestDelete() again.
        EXPECT_FALSE(viewModel.isDeletionPending());
        EXPECT_EQ(viewModel.errorMessage(), qtTrId("settings.customVocabulary.error.deleteFailed"));
        EXPECT_EQ(viewModel.terms()->count(), 1);
        EXPECT_TRUE(logs.contains(QStringLiteral("confirmDelete save failed: ")));
    }
    // Nothing stayed pending: the next save stores the retried draft only.
    viewModel.add();
    editor.setTerm(QStringLiteral("Kubernetes"));
    ASSERT_TRUE(viewModel.commitDraft());
    EXPECT_TRUE(viewModel.errorMessage().isEmpty());
    const auto stored = storedTerms();
    // Any leftover from the failed attempts would show here: a third term from the insert,
    // "renamed" or "en" from the edit, an inactive term from the switch, or a missing "Corvane"
    // from the delete.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.front()->term(), QStringLiteral("Corvane"));
    EXPECT_EQ(stored.front()->language(), QStringLiteral("EN"));
    EXPECT_TRUE(stored.front()->active());
    EXPECT_EQ(stored.back()->term(), QStringLiteral("Kubernetes"));
}

// The whole road: a term typed with a capitalised, padded language reaches
// the decoder of the on-device engine in a pipeline run over the same
// library (random-weight model, spoken audio), and a German one does not.
TEST_F(CustomVocabularyScreen, ATermSavedHerePrimesTheOnDeviceEngine)
{
    CustomVocabularySettingsViewModel viewModel(context());
    VocabularyTermEditorViewModel &editor = *viewModel.editor();
    // The lambda returns nothing because ASSERT_TRUE needs a void function. A failed assertion
    // leaves only the lambda, and the test itself goes on.
    const auto addTerm = [&](const QString &text, const QString &spelling, const QString &language) {
        viewModel.add();
        editor.setTerm(text);
        editor.setNewAlternate(spelling);
        editor.addAlternate();
        editor.setLanguage(language);
        ASSERT_TRUE(viewModel.commitDraft());
    };
    // The empty spelling is refused by addAlternate(), so this term is stored with no spellings.
    addTerm(QStringLiteral("Größe"), QString(), QStringLiteral("de"));
    addTerm(QStringLiteral("Corvane"), QStringLiteral("Korvane"), QStringLiteral(" EN "));
    EXPECT_EQ(viewModel.coverageIncluded(), 1);

    const QString folder = makeWhisperTestModelFolder(dir.path(), QStringLiteral("tiny.en"));
    ASSERT_FALSE(folder.isEmpty());
    const QString wav = dir.filePath(QStringLiteral("memo.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("hello from the standup"), wav));
    auto config = SpeechPipelineConfig::forModelFolder(folder);
    config.threadCount = 1;
    auto engine = std::make_shared<LocalWhisperTranscriptionEngine>(QUrl::fromLocalFile(folder),
                                                                    QStringLiteral("tiny.en"), std::nullopt, config);
    TestUserDefaults defaults;
    // The pipeline gets the same main context the pane saved through, so the terms reach it
    // without being passed along in the request.
    RecordingPipeline pipeline({.modelContext = context(), .defaults = *defaults});

    LogCapture logs(LogCapture::Reveal::everything);
    VoiceMemoRequest request;
    request.audioURL = QUrl::fromLocalFile(wav);
    request.title = QStringLiteral("Standup");
    request.engine = engine;
    request.hint = DiarizationHint::single;
    // The request is moved into the call and must not be used afterwards. The test keeps its own
    // shared pointer to the engine, which is how the prompt can still be read once the run is
    // over.
    const auto transcript = runTask(pipeline.transcribeVoiceMemo(std::move(request)), 120s);
    EXPECT_NE(transcript, nullptr) << pipeline.status().message.toStdString();
    EXPECT_EQ(engine->promptPrefix(), QStringLiteral("Corvane, Korvane"));
    const QStringList decoder = logs.linesContaining(QStringLiteral("Decoder prompt prefix: "));
    ASSERT_EQ(decoder.size(), 1) << logs.lines().join('\n').toStdString();
    // The " (" right after "Korvane" shows that the prefix ends there, so no German term follows
    // it.
    EXPECT_TRUE(decoder.front().contains(QStringLiteral("Decoder prompt prefix: Corvane, Korvane (")))
        << decoder.front().toStdString();
}

TEST_F(CustomVocabularyScreen, ThePaneInTheSettingsWindow)
{
    ScreenFixture fixture;
    auto &store = fixture.store().mainContext();
    // These terms go into the screen fixture's own library, not the file opened in SetUp(). They
    // differ so that the picture shows several kinds of row: two spellings, a switched-off term,
    // and a German one without spellings.
    store.insert(VocabularyTerm::make(QUuid::createUuid(), QStringLiteral("Corvane"),
                                      {QStringLiteral("Korvane"), QStringLiteral("Corvain")}, QStringLiteral("en"),
                                      true, vocabularyMonday));
    store.insert(VocabularyTerm::make(QUuid::createUuid(), QStringLiteral("Kubernetes"), {QStringLiteral("k8s")},
                                      QStringLiteral("en"), false, vocabularyMonday.addSecs(60)));
    store.insert(VocabularyTerm::make(QUuid::createUuid(), QStringLiteral("Größe"), {}, QStringLiteral("de"), true,
                                      vocabularyMonday.addSecs(120)));
    store.save();
    // Set before the window is shown, so that it opens on the vocabulary pane.
    fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("customVocabulary"));
    for (const auto scheme : {ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark}) {
        const QString name = scheme == ScreenFixture::Scheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        ASSERT_NE(fixture.show(QStringLiteral("settings"), {900, 600}, scheme), nullptr);
        // The list may not exist as soon as show() returns, so the picture waits for it. Each
        // scheme gets its own name, such as "settings-customVocabulary-900x600-light".
        ASSERT_TRUE(waitUntil([&] { return fixture.item(QStringLiteral("vocabularyTerms")) != nullptr; }));
        fixture.grab(QStringLiteral("settings-customVocabulary-900x600-") + name);
    }
}
