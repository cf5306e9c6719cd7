// The transcript page's export menu over a real vault folder: the formats
// offered are the ones that can be written, Markdown and CSV land in the
// vault, a second export of the same name is numbered (" 2") and says so, an
// unset vault asks for one, a failed write says where and why under a
// failure title, a pick while an export runs is refused, and the Notion
// export maps each answer of the service to its own text.
#include "Corvane/Screens/Transcript/TranscriptExportViewModel.h"
#include "Translation/FakeTranslationProvider.h"
#include "Translation/TranslationProviderRouter.h"
#include "Export/ExporterRegistry.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/Notion/FakeNotionIntegrationConfigStore.h"
#include "Integrations/Notion/NotionAPIError.h"
#include "Models/NotionIntegrationConfig.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Store/ModelContainer.h"

#include "support/RecordingErrorAnalytics.h"
#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A Notion exporter that answers with a scripted page or error.
class ScriptedNotion final : public RemoteExporter
{
public:
    // Decides under which format the registry files this exporter. That is how the pick "notion"
    // and exportToNotion() reach this script instead of a network service.
    ExportFormat format() const override { return ExportFormat::notion; }
    // A coroutine because of its co_return, so an exception raised in the body is not thrown at
    // the caller directly. It is kept in the task and comes out where the task is awaited, as a
    // real exporter's failure would.
    QCoro::Task<RemoteExportArtifact> exportTo(TranscriptExportDTO, RemoteExporterConfig config) override
    {
        // Recorded before the error branch, so a scripted failure leaves the config behind too.
        // The Notion text test reads it after each failing case as well.
        lastConfig = config;
        if (error)
            std::rethrow_exception(error);
        // A scripted page of nullopt is still a success. It stands for a page that was created but
        // came back without a link.
        co_return RemoteExportArtifact{page, QStringLiteral("page-1"), {}};
    }

    // Null means success. The value stays set between exports, so a test that has scripted a
    // failure must set it back to nullptr before it expects a success.
    std::exception_ptr error;
    std::optional<QUrl> page;
    // Empty until an export gets as far as the exporter, which lets a test prove that one was
    // stopped earlier.
    std::optional<RemoteExporterConfig> lastConfig;
};

// Builds the export view model over real file exporters and a real folder store, with Notion, the
// keychain, analytics and translation replaced by scripted or recording objects. SetUp() wires the
// shared parts and leaves the vault unchosen. A test first adjusts those parts, then calls open()
// for a view model, and waits with settle() before it reads the result of an export that runs in
// the background.
class ExportScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        seed = addReadingTranscript(fixture.store().mainContext(), QStringLiteral("Studio interview"));
        // The view model is handed the transcript's persistent ID and not the object, so the seed
        // is saved before any test opens one.
        fixture.store().mainContext().save();
        // The scripted exporter is the only remote one. The file exporters are the demo set, which
        // has none for PDF; the ComingSoon check depends on that gap.
        registry = std::make_shared<ExporterRegistry>(ExporterRegistry::demoFileExporters(),
                                                      ExporterRegistry::RemoteExporterList{notion});
        // Built on the same defaults that open() gives the view model. No folder is adopted here,
        // so a test that needs a vault calls persistAndAdopt() itself.
        vault = std::make_shared<ExportFolderStore>(*defaults);
        vault->setExporterRegistry(registry);
        // Must come before the config store below, which is built on *keychain; dereferencing the
        // optional while it is empty would be undefined behaviour.
        keychain.emplace(FakeKeychainCredentialStore::Storage{{CredentialKey::notionToken, QStringLiteral("tok")}});
        notionConfig = std::make_shared<FakeNotionIntegrationConfigStore>(
            NotionIntegrationConfig::make(QUuid::createUuid(), QStringLiteral("Team"), QStringLiteral("db-1"),
                                          QStringLiteral("Meetings"), std::nullopt, QDateTime(), QDateTime()),
            *keychain);
    }

    // With `subtitles`, SRT and VTT open the subtitle sheet over the demo
    // translation provider.
    std::unique_ptr<TranscriptExportViewModel> open(bool subtitles = false)
    {
        // The callbacks capture the fixture and write to its members, so a view model must not
        // outlive the test that opened it. Each test keeps its own in a local variable, which is
        // destroyed before the fixture.
        TranscriptExportViewModel::Services services{registry, vault, notionConfig,
                                                     [this](const QString &path) { revealed = path; },
                                                     [this] { ++vaultRequests; }, {}};
        services.analytics = &analytics;
        services.errorAnalytics = errors;
        if (subtitles) {
            // Set only on request, because its presence decides where SRT and VTT go: with it a
            // pick opens the sheet, without it the subtitles are written into the vault like any
            // other file format.
            services.makeSubtitleExport = [this](std::shared_ptr<Transcript> transcript) {
                return std::make_unique<SubtitleExportViewModel>(std::move(transcript), fixture.store().mainContext(),
                                                                 translationRouter, *registry);
            };
        }
        auto viewModel = std::make_unique<TranscriptExportViewModel>(
            fixture.store().mainContext(), *defaults, seed.transcript->persistentModelID(), std::move(services));
        // EXPECT and not ASSERT, since a fatal GoogleTest assertion returns without a value and so
        // cannot be used in a function that returns one.
        EXPECT_TRUE(settle(*viewModel));
        return viewModel;
    }

    // Lists the format names in row order. The comparison in the test therefore checks the order
    // of the menu as well as its content.
    QStringList offered(TranscriptExportViewModel &viewModel)
    {
        QStringList formats;
        for (int row = 0; row < viewModel.formats()->count(); ++row)
            formats << viewModel.formats()->value(row, "format").toString();
        return formats;
    }

    // Members are built in this order and destroyed in reverse. What others are built on, such as
    // the defaults and the keychain, has to stay above its users, the translation router and the
    // Notion config store.
    ScreenFixture fixture;
    ReadingSeed seed;
    TestUserDefaults defaults;
    TempDir vaultDir;
    std::shared_ptr<ScriptedNotion> notion = std::make_shared<ScriptedNotion>();
    std::shared_ptr<ExporterRegistry> registry;
    std::shared_ptr<ExportFolderStore> vault;
    // Optional so that SetUp() can fill it with a token and a test can rebuild it in place with
    // emplace(). The object keeps its address, so the config store made from it goes on using the
    // new content.
    std::optional<FakeKeychainCredentialStore> keychain;
    std::shared_ptr<FakeNotionIntegrationConfigStore> notionConfig;
    QString revealed;
    int vaultRequests = 0;
    RecordingAnalyticsClient analytics;
    std::shared_ptr<RecordingErrorAnalytics> errors = std::make_shared<RecordingErrorAnalytics>();
    // Only the last provider is given, a fake with a delay of zero, so translated subtitles need
    // neither a key nor a network.
    TranslationProviderRouter translationRouter{
        *defaults, nullptr, nullptr, std::make_shared<FakeTranslationProvider>(std::chrono::milliseconds(0))};
};

} // namespace

TEST_F(ExportScreen, OffersOnlyWhatCanBeWritten)
{
    auto viewModel = open();
    // Held in a named variable so that the model checker lives to the end of the test and not just
    // to the end of this statement.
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

    // True only says that the pick was accepted. The alert and the path are read after settle(),
    // once the export has ended.
    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("markdown")));
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(viewModel->alert(), TranscriptExportViewModel::Alert::Exported);
    const QString first = viewModel->exportedPath();
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(first.startsWith(vaultDir.path()));
    EXPECT_TRUE(viewModel->alertMessage().contains(QFileInfo(first).fileName()));
    EXPECT_FALSE(QFileInfo(first).completeBaseName().endsWith(QStringLiteral(" 2")));
    viewModel->revealExported();
    // The path arrives through the reveal callback that open() passes in, so no file manager is
    // started.
    EXPECT_EQ(revealed, first);

    viewModel->dismissAlert();
    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("markdown")));
    ASSERT_TRUE(settle(*viewModel));
    const QString second = viewModel->exportedPath();
    EXPECT_NE(second, first);
    // The number goes before the extension: a first file "Name.md" is followed by "Name 2.md".
    // completeBaseName() drops only the last extension, so dots inside the name do not disturb the
    // comparison.
    EXPECT_EQ(QFileInfo(second).completeBaseName(), QFileInfo(first).completeBaseName() + QStringLiteral(" 2"));
    EXPECT_EQ(viewModel->alertMessage(), qtTrId("export.toast.suffix").arg(QFileInfo(second).fileName()));

    // Picked while the alert of the second Markdown export is still up: an undismissed alert does
    // not block the next export. The CSV also gets the plain Exported alert.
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
    // Read without settle(), because a missing vault is noticed inside exportAs() itself. The call
    // still returns true, as the pick was understood and answered with an alert.
    EXPECT_EQ(viewModel->alert(), TranscriptExportViewModel::Alert::VaultNeeded);
    // Does two things: it calls the vault request callback and it clears the alert that led to it.
    viewModel->chooseVault();
    EXPECT_EQ(vaultRequests, 1);
    EXPECT_EQ(viewModel->alert(), TranscriptExportViewModel::Alert::None);

    // A format without an exporter.
    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("pdf")));
    // A known format without an exporter is accepted and answered with an alert named after it. A
    // name that is no format at all, as in the last check of this group, is refused with false.
    EXPECT_EQ(viewModel->alert(), TranscriptExportViewModel::Alert::ComingSoon);
    EXPECT_EQ(viewModel->alertTitle(), "PDF");
    EXPECT_FALSE(viewModel->exportAs(QStringLiteral("nonsense")));

    // A vault whose destination folder cannot be made: where and why.
    vault->persistAndAdopt(vaultDir.path());
    // A plain file takes the name of the destination subfolder, so the folder cannot be created.
    // This fails whatever rights the user running the test has, unlike a folder made read-only.
    vaultDir.writeFile(QStringLiteral("Blocked"), "a file where the folder should be");
    // Changed after the view model was opened, as the vault was just above. The export has to look
    // up both when it runs and not keep what it found at the start.
    defaults->setValue(SettingKey<QString>{"export.destinationSubfolder", {}}, QStringLiteral("Blocked"));
    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("csv")));
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(viewModel->alert(), TranscriptExportViewModel::Alert::ExportFailed);
    EXPECT_EQ(viewModel->alertTitle(), qtTrId("transcript.export.failure.title"));
    EXPECT_NE(viewModel->alertTitle(), qtTrId("transcript.export.success.title"));
    EXPECT_FALSE(viewModel->alertMessage().isEmpty());
    // A failed export must not leave a path behind that the reveal action could use.
    EXPECT_TRUE(viewModel->exportedPath().isEmpty());
}

// Every export that ends is counted: what was written (and whether the vault
// numbered it), and each failure with its kind, also as an error report.
TEST_F(ExportScreen, EachOutcomeIsReportedWithItsKind)
{
    vault->persistAndAdopt(vaultDir.path());
    auto viewModel = open();
    // The order carries the meaning: the first export finds the name free and reports has_suffix
    // false, the second meets the file of the first and reports true.
    for (bool numbered : {false, true}) {
        analytics.clear();
        ASSERT_TRUE(viewModel->exportAs(QStringLiteral("markdown")));
        ASSERT_TRUE(settle(*viewModel));
        const auto exported = analytics.single(QStringLiteral("transcript_exported"));
        ASSERT_TRUE(exported.has_value());
        // The whole property set is compared, so an added property, for example one holding the
        // file's name, would fail the test.
        const AnalyticsProperties expected{{QStringLiteral("format"), QStringLiteral("markdown")},
                                           {QStringLiteral("has_suffix"), numbered}};
        EXPECT_EQ(exported->properties, expected);
    }
    EXPECT_TRUE(errors->reports.isEmpty());

    // A folder that cannot be made where the notes go.
    analytics.clear();
    vaultDir.writeFile(QStringLiteral("Blocked"), "a file where the folder should be");
    defaults->setValue(SettingKey<QString>{"export.destinationSubfolder", {}}, QStringLiteral("Blocked"));
    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("csv")));
    ASSERT_TRUE(settle(*viewModel));
    const auto failed = analytics.single(QStringLiteral("transcript_export_failed"));
    ASSERT_TRUE(failed.has_value()) << analytics.names().join(u' ').toStdString();
    // std::get throws when the property has another type and at() when it is absent, so either
    // mistake fails the test too.
    EXPECT_EQ(std::get<QString>(failed->properties.at(QStringLiteral("format"))), QStringLiteral("csv"));
    EXPECT_FALSE(std::get<QString>(failed->properties.at(QStringLiteral("error_kind"))).isEmpty());
    ASSERT_EQ(errors->reports.size(), 1);
    EXPECT_EQ(errors->reports.front().domain, ErrorDomain::export_);
    EXPECT_TRUE(errors->reports.front().isUserFacing);

    // One scripted Notion failure with the two records it must leave: an analytics event and an
    // error report. They are described separately because one can occur without the other.
    struct Case
    {
        const char *name;
        std::exception_ptr error;
        QString exportKind; // empty: no failure event
        ErrorKind reportKind;
        bool isRetryable;
        // The HTTP status, or nullopt when there was no response to take one from.
        std::optional<int> status;
    };
    // The last row is the odd one: an exception that is not a NotionAPIError gives no failure
    // event but is still reported, as a retryable unreachable target. Of the others, only the 401
    // is not retryable, since asking again with the same token would not help.
    const std::vector<Case> cases{
        {"401", std::make_exception_ptr(NotionAPIError::unauthorized()), QStringLiteral("notion_unauthorized"),
         ErrorKind::exportPermissionDenied, false, 401},
        {"503", std::make_exception_ptr(NotionAPIError::serverError(503)), QStringLiteral("notion_server_error"),
         ErrorKind::exportTargetUnreachable, true, 503},
        {"no answer", std::make_exception_ptr(NotionAPIError::networkFailure(QStringLiteral("refused"))),
         QStringLiteral("notion_network_failure"), ErrorKind::exportTargetUnreachable, true, std::nullopt},
        {"not the service's error", std::make_exception_ptr(std::runtime_error("boom")), QString(),
         ErrorKind::exportTargetUnreachable, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        analytics.clear();
        // Both recorders gather across exports, so they are emptied for each case; otherwise the
        // check for exactly one report would count those of earlier cases.
        errors->reports.clear();
        notion->error = c.error;
        ASSERT_TRUE(viewModel->exportAs(QStringLiteral("notion")));
        ASSERT_TRUE(settle(*viewModel));
        const auto event = analytics.single(QStringLiteral("transcript_export_failed"));
        // Checks both directions: an event where a kind is named, and none where it is empty. The
        // guard below then skips the property check when there is nothing to look at.
        ASSERT_EQ(event.has_value(), !c.exportKind.isEmpty());
        if (event) {
            const AnalyticsProperties expected{{QStringLiteral("format"), QStringLiteral("notion")},
                                               {QStringLiteral("error_kind"), c.exportKind}};
            EXPECT_EQ(event->properties, expected);
        }
        ASSERT_EQ(errors->reports.size(), 1);
        EXPECT_EQ(errors->reports.front(),
                  (ErrorReport{ErrorDomain::export_, c.reportKind, 0, c.isRetryable, true, c.status}));
    }
    analytics.clear();
    notion->error = nullptr;
    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("notion")));
    ASSERT_TRUE(settle(*viewModel));
    const auto exported = analytics.single(QStringLiteral("transcript_exported"));
    ASSERT_TRUE(exported.has_value());
    // No has_suffix here, unlike the Markdown export: numbering belongs to files in the vault.
    EXPECT_EQ(exported->properties, (AnalyticsProperties{{QStringLiteral("format"), QStringLiteral("notion")}}));
}

TEST_F(ExportScreen, APickWhileAnExportRunsIsRefused)
{
    vault->persistAndAdopt(vaultDir.path());
    auto viewModel = open();
    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("markdown")));
    // Holds because exportAs() returns before the export has finished. The two refusals below have
    // to be tried before settle(), while the first export is still under way.
    EXPECT_TRUE(viewModel->isExporting());
    EXPECT_FALSE(viewModel->exportAs(QStringLiteral("csv")));
    EXPECT_FALSE(viewModel->exportToNotion());
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_FALSE(viewModel->isExporting());
    // The path is that of the Markdown file, so the refused CSV pick neither replaced the running
    // export nor was queued behind it.
    EXPECT_TRUE(viewModel->exportedPath().endsWith(QStringLiteral(".md")));
}

TEST_F(ExportScreen, NotionAnswersEachHaveTheirOwnText)
{
    // One scripted answer, either an error or a page with or without a link, and what the user
    // must see for it. The message is kept as a translation ID, not as text, so the test holds in
    // whatever language is loaded.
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
    // One view model serves all the cases, so each answer also has to clear away what the one
    // before it left.
    auto viewModel = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notion->error = c.error;
        notion->page = c.page;
        ASSERT_TRUE(viewModel->exportAs(QStringLiteral("notion")));
        ASSERT_TRUE(settle(*viewModel));
        EXPECT_EQ(viewModel->alert(), c.alert);
        // Compared with the text as it is stored, with no value filled in: the 30 given to the 429
        // case is not expected in the message.
        EXPECT_EQ(viewModel->alertMessage(), qtTrId(c.messageId));
        // The first case sets a link and the second expects an empty URL, so a link kept from an
        // earlier export would be caught here.
        EXPECT_EQ(viewModel->notionPageUrl(), c.page.value_or(QUrl()));
        ASSERT_TRUE(notion->lastConfig);
        // The token comes from the keychain and the database ID from the stored config, so these
        // checks show that the two are joined before the exporter is called.
        EXPECT_EQ(notion->lastConfig->apiTokenPlaintext, "tok");
        EXPECT_EQ(notion->lastConfig->targetID, "db-1");
        EXPECT_EQ(notion->lastConfig->configMetadata.value(QStringLiteral("corvaneIdPropertyID")), "Corvane ID");
    }
}

TEST_F(ExportScreen, NotionWithoutTokenOrDatabaseSaysWhatIsMissing)
{
    keychain.emplace(); // the same store, now without the token
    auto viewModel = open();
    // Accepted although the token is missing. The keychain's answer becomes known only during the
    // run, so the message is read after settle().
    ASSERT_TRUE(viewModel->exportToNotion());
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(viewModel->alertMessage(), qtTrId("notion.error.noToken"));
    // Still empty, which proves that the run ended before the exporter was called.
    EXPECT_FALSE(notion->lastConfig);
}

TEST_F(ExportScreen, SubtitleFormatsOpenTheSheetAndWriteNothingIntoTheVault)
{
    for (const QString &format : {QStringLiteral("srt"), QStringLiteral("vtt")}) {
        SCOPED_TRACE(format.toStdString());
        auto viewModel = open(true);
        ASSERT_TRUE(viewModel->exportAs(format));
        ASSERT_NE(viewModel->subtitleExport(), nullptr);
        EXPECT_EQ(viewModel->subtitleExport()->formatName(), format);
        EXPECT_FALSE(viewModel->isExporting());
        // No vault has been chosen in this test, yet no VaultNeeded alert appears: the sheet has a
        // destination of its own and does not pass through the vault check.
        EXPECT_EQ(viewModel->alert(), TranscriptExportViewModel::Alert::None);
        EXPECT_TRUE(QDir(vaultDir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
        viewModel->closeSubtitleExport();
        EXPECT_EQ(viewModel->subtitleExport(), nullptr);
    }
}

TEST_F(ExportScreen, TheSheetOffersTargetsWritesTheFilesAndStaysOpenUntilClosed)
{
    auto viewModel = open(true);
    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("srt")));
    // The view model owns the sheet, so this reference is valid only until a close succeeds. The
    // refused close further down leaves it usable.
    SubtitleExportViewModel &sheet = *viewModel->subtitleExport();
    const auto tester = checkListModel(*sheet.targets());
    ASSERT_GT(sheet.targets()->count(), 0);
    EXPECT_TRUE(sheet.hasTranslationProvider());
    const int french = sheet.targets()->indexOf(QStringLiteral("fr"));
    ASSERT_GE(french, 0);
    EXPECT_FALSE(sheet.targets()->value(french, "selected").toBool());
    sheet.toggleTarget(QStringLiteral("fr"));
    EXPECT_TRUE(sheet.targets()->value(french, "selected").toBool());
    // A ticked language is not enough; a destination is still missing.
    EXPECT_FALSE(sheet.canExport());

    // Only a local folder becomes the destination.
    TempDir out;
    // Neither a web address nor an empty URL, such as a cancelled chooser might give, may become
    // the destination. Both are ignored without an error.
    sheet.chooseDestination(QUrl(QStringLiteral("https://example.com/folder")));
    sheet.chooseDestination(QUrl());
    EXPECT_TRUE(sheet.destination().isEmpty());
    sheet.chooseDestination(QUrl::fromLocalFile(out.path() + QStringLiteral("/")));
    // The trailing slash is removed, so "/tmp/out/" is kept as "/tmp/out".
    EXPECT_EQ(sheet.destination(), QDir::cleanPath(out.path()));
    ASSERT_TRUE(sheet.canExport());

    sheet.startExport();
    EXPECT_TRUE(sheet.isExporting());
    viewModel->closeSubtitleExport(); // refused while the run goes on
    EXPECT_EQ(viewModel->subtitleExport(), &sheet);
    // Waits on the sheet and not on the page's view model, because the run belongs to the sheet.
    ASSERT_TRUE(settle(sheet));
    EXPECT_TRUE(sheet.lastError().isEmpty()) << sheet.lastError().toStdString();
    // The source subtitles and the one ticked translation.
    EXPECT_EQ(sheet.lastWrittenFiles().size(), 2);
    for (const QString &file : sheet.lastWrittenFiles())
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

// Opened without the sheet factory, as when no translation is set up. The SRT pick then needs a
// vault and ends with the same alert as Markdown.
TEST_F(ExportScreen, WithoutTranslationSubtitlesStillGoIntoTheVault)
{
    vault->persistAndAdopt(vaultDir.path());
    auto viewModel = open();
    ASSERT_TRUE(viewModel->exportAs(QStringLiteral("srt")));
    EXPECT_EQ(viewModel->subtitleExport(), nullptr);
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(viewModel->alert(), TranscriptExportViewModel::Alert::Exported);
}

// The page's vault banner follows the vault: "not chosen" until one is
// chosen, none while it is usable, "cannot be reached" once it is gone and
// none again when it is back; its button asks for the export settings.
TEST_F(ExportScreen, TheVaultBannerFollowsTheVaultsStatus)
{
    using Kind = TranscriptExportViewModel::VaultBannerKind;
    auto viewModel = open();
    // Attached before the first change, so that the count at the end covers all of them.
    QSignalSpy changes(viewModel.get(), &TranscriptExportViewModel::vaultChanged);
    EXPECT_EQ(viewModel->vaultBanner(), Kind::Unconfigured);

    // A folder inside the temporary one, so the test can delete and remake the vault while the
    // outer folder stays in place.
    const QString folder = vaultDir.path() + QStringLiteral("/notes");
    ASSERT_TRUE(QDir().mkpath(folder));
    vault->persistAndAdopt(folder);
    EXPECT_EQ(viewModel->vaultBanner(), Kind::None);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Removing the folder happens behind the store's back, so the test asks it to look again.
    // Adopting a folder, as above, needs no such call.
    vault->recheckedStatus();
    EXPECT_EQ(viewModel->vaultBanner(), Kind::Unavailable);
    ASSERT_TRUE(QDir().mkpath(folder));
    vault->recheckedStatus();
    EXPECT_EQ(viewModel->vaultBanner(), Kind::None);
    // One signal per change of banner: chosen, gone and back again.
    EXPECT_EQ(changes.count(), 3);

    viewModel->chooseVault();
    EXPECT_EQ(vaultRequests, 1);

    // No vault store at all counts as a vault never chosen.
    TranscriptExportViewModel::Services services{registry, nullptr, notionConfig, {}, {}, {}};
    // Built directly, since open() would pass in the fixture's vault. The null store must be
    // tolerated by the constructor as well as by the banner.
    TranscriptExportViewModel without(fixture.store().mainContext(), *defaults, seed.transcript->persistentModelID(),
                                      std::move(services));
    EXPECT_EQ(without.vaultBanner(), Kind::Unconfigured);
}
