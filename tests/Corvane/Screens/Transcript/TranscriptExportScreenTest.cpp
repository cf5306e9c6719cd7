// The transcript page's export menu over a real vault folder: the formats
// offered are the ones that can be written, Markdown and CSV land in the
// vault, a second export of the same name is numbered (" 2") and says so, an
// unset vault asks for one, a failed write says where and why under a
// failure title, a pick while an export runs is refused, and the Notion
// export maps each answer of the service to its own text.
#include "Corvane/Screens/Transcript/TranscriptExportViewModel.h"
#include "Export/ExporterRegistry.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/Notion/FakeNotionIntegrationConfigStore.h"
#include "Integrations/Notion/NotionAPIError.h"
#include "Models/NotionIntegrationConfig.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Store/ModelContainer.h"

#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A Notion exporter that answers with a scripted page or error.
class ScriptedNotion final : public RemoteExporter
{
public:
    ExportFormat format() const override { return ExportFormat::notion; }
    QCoro::Task<RemoteExportArtifact> exportTo(TranscriptExportDTO, RemoteExporterConfig config) override
    {
        lastConfig = config;
        if (error)
            std::rethrow_exception(error);
        co_return RemoteExportArtifact{page, QStringLiteral("page-1"), {}};
    }

    std::exception_ptr error;
    std::optional<QUrl> page;
    std::optional<RemoteExporterConfig> lastConfig;
};

class ExportScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        seed = addReadingTranscript(fixture.store().mainContext(), QStringLiteral("Studio interview"));
        fixture.store().mainContext().save();
        registry = std::make_shared<ExporterRegistry>(ExporterRegistry::demoFileExporters(),
                                                      ExporterRegistry::RemoteExporterList{notion});
        vault = std::make_shared<ExportFolderStore>(*defaults);
        vault->setExporterRegistry(registry);
        keychain.emplace(FakeKeychainCredentialStore::Storage{{CredentialKey::notionToken, QStringLiteral("tok")}});
        notionConfig = std::make_shared<FakeNotionIntegrationConfigStore>(
            NotionIntegrationConfig::make(QUuid::createUuid(), QStringLiteral("Team"), QStringLiteral("db-1"),
                                          QStringLiteral("Meetings"), std::nullopt, QDateTime(), QDateTime()),
            *keychain);
    }

    std::unique_ptr<TranscriptExportViewModel> open()
    {
        auto viewModel = std::make_unique<TranscriptExportViewModel>(
            fixture.store().mainContext(), *defaults, seed.transcript->persistentModelID(),
            TranscriptExportViewModel::Services{registry, vault, notionConfig,
                                                [this](const QString &path) { revealed = path; },
                                                [this] { ++vaultRequests; }});
        EXPECT_TRUE(settle(*viewModel));
        return viewModel;
    }

    QStringList offered(TranscriptExportViewModel &viewModel)
    {
        QStringList formats;
        for (int row = 0; row < viewModel.formats()->count(); ++row)
            formats << viewModel.formats()->value(row, "format").toString();
        return formats;
    }

    ScreenFixture fixture;
    ReadingSeed seed;
    TestUserDefaults defaults;
    TempDir vaultDir;
    std::shared_ptr<ScriptedNotion> notion = std::make_shared<ScriptedNotion>();
    std::shared_ptr<ExporterRegistry> registry;
    std::shared_ptr<ExportFolderStore> vault;
    std::optional<FakeKeychainCredentialStore> keychain;
    std::shared_ptr<FakeNotionIntegrationConfigStore> notionConfig;
    QString revealed;
    int vaultRequests = 0;
};

} // namespace

TEST_F(ExportScreen, OffersOnlyWhatCanBeWritten)
{
    auto viewModel = open();
    const auto tester = checkListModel(*viewModel->formats());
    EXPECT_EQ(offered(*viewModel), (QStringList{"markdown", "srt", "vtt", "csv", "logseq", "notion"}));
    EXPECT_EQ(viewModel->formats()->value(0, "label").toString(), "Markdown");
    EXPECT_TRUE(viewModel->isNotionAvailable());
}

TEST_F(ExportScreen, WritesIntoTheVaultAndNumbersASecondNoteOfTheSameName)
{
    vault->persistAndAdopt(vaultDir.path());
    auto viewModel = open();
    ASSERT_TRUE(viewModel->isVaultConfigured());

    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("markdown")));
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(viewModel->alert(), TranscriptExportViewModel::Alert::Exported);
    const QString first = viewModel->exportedPath();
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(first.startsWith(vaultDir.path()));
    EXPECT_TRUE(viewModel->alertMessage().contains(QFileInfo(first).fileName()));
    EXPECT_FALSE(QFileInfo(first).completeBaseName().endsWith(QStringLiteral(" 2")));
    viewModel->revealExported();
    EXPECT_EQ(revealed, first);

    viewModel->dismissAlert();
    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("markdown")));
    ASSERT_TRUE(settle(*viewModel));
    const QString second = viewModel->exportedPath();
    EXPECT_NE(second, first);
    EXPECT_EQ(QFileInfo(second).completeBaseName(), QFileInfo(first).completeBaseName() + QStringLiteral(" 2"));
    EXPECT_EQ(viewModel->alertMessage(), qtTrId("export.toast.suffix").arg(QFileInfo(second).fileName()));

    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("csv")));
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(viewModel->alert(), TranscriptExportViewModel::Alert::Exported);
    EXPECT_TRUE(viewModel->exportedPath().endsWith(QStringLiteral(".csv")));
    QFile csv(viewModel->exportedPath());
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().contains("barista"));
}

TEST_F(ExportScreen, EachFailureHasItsOwnAlert)
{
    auto viewModel = open();
    // No vault yet: asked to choose one, nothing written.
    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("markdown")));
    EXPECT_EQ(viewModel->alert(), TranscriptExportViewModel::Alert::VaultNeeded);
    viewModel->chooseVault();
    EXPECT_EQ(vaultRequests, 1);
    EXPECT_EQ(viewModel->alert(), TranscriptExportViewModel::Alert::None);

    // A format without an exporter.
    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("pdf")));
    EXPECT_EQ(viewModel->alert(), TranscriptExportViewModel::Alert::ComingSoon);
    EXPECT_EQ(viewModel->alertTitle(), "PDF");
    EXPECT_FALSE(viewModel->exportAs(QStringLiteral("nonsense")));

    // A vault whose destination folder cannot be made: where and why.
    vault->persistAndAdopt(vaultDir.path());
    vaultDir.writeFile(QStringLiteral("Blocked"), "a file where the folder should be");
    defaults->setValue(SettingKey<QString>{"export.destinationSubfolder", {}}, QStringLiteral("Blocked"));
    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("csv")));
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(viewModel->alert(), TranscriptExportViewModel::Alert::ExportFailed);
    EXPECT_EQ(viewModel->alertTitle(), qtTrId("transcript.export.failure.title"));
    EXPECT_NE(viewModel->alertTitle(), qtTrId("transcript.export.success.title"));
    EXPECT_FALSE(viewModel->alertMessage().isEmpty());
    EXPECT_TRUE(viewModel->exportedPath().isEmpty());
}

TEST_F(ExportScreen, APickWhileAnExportRunsIsRefused)
{
    vault->persistAndAdopt(vaultDir.path());
    auto viewModel = open();
    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("markdown")));
    EXPECT_TRUE(viewModel->isExporting());
    EXPECT_FALSE(viewModel->exportAs(QStringLiteral("csv")));
    EXPECT_FALSE(viewModel->exportToNotion());
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_FALSE(viewModel->isExporting());
    EXPECT_TRUE(viewModel->exportedPath().endsWith(QStringLiteral(".md")));
}

TEST_F(ExportScreen, NotionAnswersEachHaveTheirOwnText)
{
    struct Case
    {
        const char *name;
        std::exception_ptr error;
        std::optional<QUrl> page;
        TranscriptExportViewModel::Alert alert;
        const char *messageId;
    };
    const QUrl page(QStringLiteral("https://notion.example/page-1"));
    const std::vector<Case> cases{
        {"a page with its link", nullptr, page, TranscriptExportViewModel::Alert::NotionExported,
         "notion.toast.exported.message"},
        {"a page without a link", nullptr, std::nullopt, TranscriptExportViewModel::Alert::NotionExported,
         "notion.toast.exported.noLink"},
        {"401", std::make_exception_ptr(NotionAPIError::unauthorized()), std::nullopt,
         TranscriptExportViewModel::Alert::NotionFailed, "notion.error.unauthorized"},
        {"404", std::make_exception_ptr(NotionAPIError::notFound()), std::nullopt,
         TranscriptExportViewModel::Alert::NotionFailed, "notion.error.notFound"},
        {"429", std::make_exception_ptr(NotionAPIError::rateLimited(30)), std::nullopt,
         TranscriptExportViewModel::Alert::NotionFailed, "notion.error.rateLimited"},
        {"500", std::make_exception_ptr(NotionAPIError::serverError(500)), std::nullopt,
         TranscriptExportViewModel::Alert::NotionFailed, "notion.error.serverError"},
        {"no answer", std::make_exception_ptr(NotionAPIError::networkFailure(QStringLiteral("refused"))), std::nullopt,
         TranscriptExportViewModel::Alert::NotionFailed, "notion.error.networkFailure"},
    };
    auto viewModel = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notion->error = c.error;
        notion->page = c.page;
        ASSERT_TRUE(viewModel->exportAs(QStringLiteral("notion")));
        ASSERT_TRUE(settle(*viewModel));
        EXPECT_EQ(viewModel->alert(), c.alert);
        EXPECT_EQ(viewModel->alertMessage(), qtTrId(c.messageId));
        EXPECT_EQ(viewModel->notionPageUrl(), c.page.value_or(QUrl()));
        ASSERT_TRUE(notion->lastConfig);
        EXPECT_EQ(notion->lastConfig->apiTokenPlaintext, "tok");
        EXPECT_EQ(notion->lastConfig->targetID, "db-1");
        EXPECT_EQ(notion->lastConfig->configMetadata.value(QStringLiteral("corvaneIdPropertyID")), "Corvane ID");
    }
}

TEST_F(ExportScreen, NotionWithoutTokenOrDatabaseSaysWhatIsMissing)
{
    keychain.emplace(); // the same store, now without the token
    auto viewModel = open();
    ASSERT_TRUE(viewModel->exportToNotion());
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(viewModel->alertMessage(), qtTrId("notion.error.noToken"));
    EXPECT_FALSE(notion->lastConfig);
}
