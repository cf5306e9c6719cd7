// The prompts pane over a real SQLite library file: newest first and
// following every save, the editor (its identity, Save only with a title
// besides spaces and tabs, texts stored as typed), duplicating without the
// default provider, deleting after a confirmation, saves that fail on a full
// disk (rolled back, the reason shown, the editor kept open), an edit of a
// prompt deleted meanwhile, and an edited prompt reaching the request of the
// next summary run.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Screens/AIServices/PromptsSettingsViewModel.h"
#include "Corvane/Screens/Insights/TranscriptSummaryViewModel.h"
#include "Models/AIPrompt.h"
#include "Platform/TextFormat.h"

#include "../Insights/InsightsTestKit.h"
#include "support/LogCapture.h"
#include "support/Screens/ScreenFixture.h"
#include "support/StoreWriteBlock.h"
#include "support/ViewModelTesting.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QDateTime monday(QDate(2026, 12, 7), QTime(9, 0), Qt::UTC);
const QDateTime later = monday.addDays(3);

class PromptsScreen : public ::testing::Test
{
protected:
    ModelContext &context() { return library.context(); }
    QString path() const { return library.dir.filePath(QStringLiteral("Corvane.sqlite")); }

    std::shared_ptr<AIPrompt> storePrompt(const QString &title, const QString &body, int minutesAfter,
                                          std::optional<QUuid> provider = std::nullopt)
    {
        const QDateTime at = monday.addSecs(60 * minutesAfter);
        auto prompt = AIPrompt::make(QUuid::createUuid(), title, body, at, at, provider);
        context().insert(prompt);
        context().save();
        return prompt;
    }

    std::unique_ptr<PromptsSettingsViewModel> make()
    {
        return std::make_unique<PromptsSettingsViewModel>(context(), [] { return later; });
    }

    // What another reader of the file finds.
    std::vector<std::shared_ptr<AIPrompt>> stored()
    {
        reader = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                  ModelConfiguration::file(path()));
        FetchDescriptor<AIPrompt> newestFirst;
        newestFirst.sortBy = {SortDescriptor<AIPrompt>::reverse(AIPrompt::Keys::createdAt)};
        return reader->mainContext().fetch(newestFirst);
    }

    static QStringList titles(RowListModel &rows)
    {
        QStringList made;
        for (int i = 0; i < rows.count(); ++i)
            made << rows.value(i, "displayTitle").toString();
        return made;
    }

    InsightsLibrary library;
    std::unique_ptr<ModelContainer> reader;
};

} // namespace

TEST_F(PromptsScreen, ListsThePromptsNewestFirstAndFollowsEverySave)
{
    auto viewModel = make();
    RowListModel &prompts = *viewModel->prompts();
    const auto checked = checkListModel(prompts);
    EXPECT_EQ(prompts.count(), 0);

    storePrompt(QStringLiteral("Meeting notes"), QStringLiteral("Summarise the meeting."), 0);
    storePrompt(QString(), QStringLiteral("An untitled prompt"), 5);
    ASSERT_EQ(prompts.count(), 2);
    EXPECT_EQ(titles(prompts), (QStringList{QStringLiteral("—"), QStringLiteral("Meeting notes")}))
        << "an empty title shows an em dash";
    EXPECT_EQ(prompts.value(0, "title").toString(), QString());
    EXPECT_EQ(prompts.value(1, "body").toString(), QStringLiteral("Summarise the meeting."));
}

TEST_F(PromptsScreen, SaveIsOfferedOnceTheTitleHoldsMoreThanSpacesAndTabs)
{
    const struct
    {
        QString title;
        bool canSave;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral(" \t "), false},
        {QStringLiteral("  Weekly  "), true},
        {QStringLiteral("\n"), true}, // only spaces and tabs are blank
    };
    auto viewModel = make();
    viewModel->newPrompt();
    for (const auto &c : cases) {
        viewModel->editor()->setTitle(c.title);
        EXPECT_EQ(viewModel->editor()->canSave(), c.canSave) << c.title.toStdString();
    }
    viewModel->editor()->setTitle(QStringLiteral(" "));
    EXPECT_FALSE(viewModel->save());
    EXPECT_TRUE(viewModel->editor()->isOpen());
    EXPECT_TRUE(stored().empty());
}

TEST_F(PromptsScreen, CreatingStoresTheTextsAsTypedAndPutsTheNewPromptFirst)
{
    storePrompt(QStringLiteral("Older"), QStringLiteral("text"), 0);
    auto viewModel = make();
    viewModel->newPrompt();
    EXPECT_EQ(viewModel->editor()->target(), QStringLiteral("create"));
    EXPECT_FALSE(viewModel->editor()->isEdit());
    viewModel->editor()->setTitle(QStringLiteral("  Weekly  "));
    ASSERT_TRUE(viewModel->save()) << "an empty prompt text can be saved";
    EXPECT_FALSE(viewModel->editor()->isOpen());
    EXPECT_EQ(titles(*viewModel->prompts()), (QStringList{QStringLiteral("  Weekly  "), QStringLiteral("Older")}));

    const auto file = stored();
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file[0]->title(), QStringLiteral("  Weekly  "));
    EXPECT_EQ(file[0]->body(), QString());
    EXPECT_EQ(file[0]->createdAt(), later);
    EXPECT_EQ(file[0]->updatedAt(), later);
    EXPECT_EQ(file[0]->defaultProviderConfigID(), std::nullopt);

    // A new presentation starts empty, whatever was typed before.
    viewModel->newPrompt();
    viewModel->editor()->setTitle(QStringLiteral("abandoned"));
    viewModel->cancelEdit();
    viewModel->newPrompt();
    EXPECT_EQ(viewModel->editor()->title(), QString());
    viewModel->cancelEdit();
    EXPECT_EQ(stored().size(), 2u) << "cancel stores nothing";
}

TEST_F(PromptsScreen, EditingKeepsTheIdentityPlaceAndDefaultProvider)
{
    const QUuid provider = QUuid::createUuid();
    const auto older = storePrompt(QStringLiteral("Older"), QStringLiteral("old text"), 0, provider);
    storePrompt(QStringLiteral("Newer"), QStringLiteral("new text"), 5);
    auto viewModel = make();
    const QString id = uuidText(older->id());
    const QString identity = QStringLiteral("edit-") + id;

    for (int round = 0; round < 2; ++round) {
        viewModel->edit(id);
        EXPECT_EQ(viewModel->editor()->target(), identity) << "the same identity every time";
        EXPECT_TRUE(viewModel->editor()->isEdit());
        EXPECT_EQ(viewModel->editor()->title(), QStringLiteral("Older")) << "starts from the record, not from input";
        viewModel->editor()->setTitle(QStringLiteral("typed, then cancelled"));
        viewModel->cancelEdit();
    }
    EXPECT_EQ(stored().back()->title(), QStringLiteral("Older"));

    viewModel->edit(id);
    viewModel->editor()->setTitle(QStringLiteral("Decisions"));
    viewModel->editor()->setBody(QStringLiteral(" List every decision.\n"));
    ASSERT_TRUE(viewModel->save());
    EXPECT_EQ(titles(*viewModel->prompts()), (QStringList{QStringLiteral("Newer"), QStringLiteral("Decisions")}))
        << "an edit keeps its place";
    const auto file = stored();
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file[1]->id(), older->id());
    EXPECT_EQ(file[1]->body(), QStringLiteral(" List every decision.\n"));
    EXPECT_EQ(file[1]->createdAt(), monday);
    EXPECT_EQ(file[1]->updatedAt(), later);
    EXPECT_EQ(file[1]->defaultProviderConfigID(), provider);
}

TEST_F(PromptsScreen, ADuplicateHasANewIdentityAndNoDefaultProvider)
{
    const auto source = storePrompt(QStringLiteral("Action items"), QStringLiteral("List the owners."), 0,
                                    QUuid::createUuid());
    storePrompt(QStringLiteral("Newer"), QStringLiteral("x"), 5);
    auto viewModel = make();
    viewModel->duplicate(uuidText(source->id()));
    EXPECT_EQ(titles(*viewModel->prompts()),
              (QStringList{QStringLiteral("Action items"), QStringLiteral("Newer"), QStringLiteral("Action items")}))
        << "the copy comes first, with no suffix";
    const auto file = stored();
    ASSERT_EQ(file.size(), 3u);
    EXPECT_NE(file[0]->id(), source->id());
    EXPECT_EQ(file[0]->body(), source->body());
    EXPECT_EQ(file[0]->createdAt(), later);
    EXPECT_EQ(file[0]->updatedAt(), later);
    EXPECT_EQ(file[0]->defaultProviderConfigID(), std::nullopt);
    EXPECT_TRUE(file[2]->defaultProviderConfigID().has_value()) << "the source keeps its provider";
}

TEST_F(PromptsScreen, DeletingAsksFirstAndTheLastDeleteEmptiesTheList)
{
    const auto only = storePrompt(QStringLiteral("Built-in summary"), QStringLiteral("Summarise."), 0);
    auto viewModel = make();
    const QString id = uuidText(only->id());

    viewModel->requestDelete(id);
    EXPECT_TRUE(viewModel->isDeletionPending());
    EXPECT_EQ(viewModel->pendingDeletionTitle(), QStringLiteral("Built-in summary"));
    EXPECT_EQ(viewModel->prompts()->count(), 1) << "nothing is deleted before the confirmation";
    viewModel->cancelDelete();
    EXPECT_FALSE(viewModel->isDeletionPending());
    EXPECT_EQ(stored().size(), 1u);

    viewModel->requestDelete(id);
    viewModel->confirmDelete();
    EXPECT_FALSE(viewModel->isDeletionPending());
    EXPECT_EQ(viewModel->prompts()->count(), 0);
    EXPECT_TRUE(stored().empty());
}

TEST_F(PromptsScreen, AFailedSaveIsRolledBackAndSaysWhy)
{
    const auto prompt = storePrompt(QStringLiteral("Summary"), QStringLiteral("Summarise."), 0);
    auto viewModel = make();
    const QString id = uuidText(prompt->id());
    const QString saveFailed = qtTrId("settings.prompts.error.saveFailed");
    {
        StoreWriteBlock fullDisk(path());
        LogCapture logs;

        viewModel->newPrompt();
        viewModel->editor()->setTitle(QStringLiteral("New one"));
        EXPECT_FALSE(viewModel->save());
        EXPECT_TRUE(viewModel->editor()->isOpen()) << "what was typed stays for another try";
        EXPECT_EQ(viewModel->errorMessage(), saveFailed);
        EXPECT_EQ(viewModel->prompts()->count(), 1);
        EXPECT_TRUE(logs.contains(QStringLiteral("Prompt create save failed")));
        viewModel->cancelEdit();

        viewModel->edit(id);
        viewModel->editor()->setTitle(QStringLiteral("Changed"));
        EXPECT_FALSE(viewModel->save());
        EXPECT_EQ(prompt->title(), QStringLiteral("Summary")) << "the record shows what is stored";
        EXPECT_EQ(viewModel->prompts()->value(0, "title").toString(), QStringLiteral("Summary"));
        viewModel->cancelEdit();

        viewModel->duplicate(id);
        EXPECT_EQ(viewModel->prompts()->count(), 1);

        viewModel->requestDelete(id);
        viewModel->confirmDelete();
        EXPECT_EQ(viewModel->errorMessage(), saveFailed);
        EXPECT_EQ(viewModel->prompts()->count(), 1);
        EXPECT_TRUE(logs.contains(QStringLiteral("Prompt delete save failed")));
    }
    // Nothing stayed pending: the next save stores the retried change only.
    viewModel->edit(id);
    viewModel->editor()->setTitle(QStringLiteral("Changed"));
    ASSERT_TRUE(viewModel->save());
    EXPECT_TRUE(viewModel->errorMessage().isEmpty());
    const auto file = stored();
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0]->title(), QStringLiteral("Changed"));
}

TEST_F(PromptsScreen, AnEditOfAPromptDeletedMeanwhileClosesWithANotice)
{
    const auto prompt = storePrompt(QStringLiteral("Summary"), QStringLiteral("Summarise."), 0);
    auto viewModel = make();
    viewModel->edit(uuidText(prompt->id()));
    viewModel->editor()->setTitle(QStringLiteral("Changed"));
    {
        ModelContext other(library.container);
        for (const auto &p : other.fetch<AIPrompt>())
            other.deleteModel(p);
        other.save();
    }
    EXPECT_FALSE(viewModel->save());
    EXPECT_FALSE(viewModel->editor()->isOpen());
    EXPECT_EQ(viewModel->errorMessage(), qtTrId("settings.prompts.error.vanished"));
    EXPECT_TRUE(stored().empty()) << "nothing is brought back";
}

TEST_F(PromptsScreen, AnEditedPromptIsWhatTheNextSummaryAsksWith)
{
    library.useConfig(library.addConfig());
    const auto prompt = storePrompt(QStringLiteral("Decisions"), QStringLiteral("List the decisions."), 0);
    library.server.route("POST", QStringLiteral("/v1/chat/completions"),
                         openAIArtefact({{"summary", "Friday."}, {"highlights", {"Friday review"}}}));

    auto pane = make();
    pane->edit(uuidText(prompt->id()));
    pane->editor()->setBody(QStringLiteral("Name every owner and their due date."));
    ASSERT_TRUE(pane->save());

    TranscriptSummaryViewModel summary(library.context(), *library.defaults, library.transcript->persistentModelID(),
                                       library.services());
    summary.applyTemplate(uuidText(prompt->id()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !summary.isBusy() && !summary.isGeneratingSummary(); }, 15000));
    ASSERT_EQ(library.server.requestCount(), 1);
    const std::string request = library.server.requests().at(0).json().dump();
    EXPECT_NE(request.find("Name every owner and their due date."), std::string::npos) << request;
    EXPECT_EQ(request.find("List the decisions."), std::string::npos) << "the text before the edit is gone";
}

TEST(PromptsPane, InTheSettingsWindow)
{
    ScreenFixture fixture;
    auto &store = fixture.store().mainContext();
    store.insert(AIPrompt::make(QUuid::createUuid(), QStringLiteral("Meeting summary"),
                                QStringLiteral("Summarise the meeting in five bullet points, then list every decision "
                                               "with its owner and every open question."),
                                monday, monday));
    store.insert(AIPrompt::make(QUuid::createUuid(), QString(), QStringLiteral("An untitled prompt"),
                                monday.addSecs(60), monday.addSecs(60)));
    store.save();
    fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("prompts"));
    for (const auto scheme : {ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark}) {
        const QString name = scheme == ScreenFixture::Scheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        ASSERT_NE(fixture.show(QStringLiteral("settings"), {900, 600}, scheme), nullptr);
        ASSERT_TRUE(waitUntil([&] { return fixture.item(QStringLiteral("promptTitle")) != nullptr; }));
        fixture.grab(QStringLiteral("settings-prompts-900x600-") + name);
    }
}
