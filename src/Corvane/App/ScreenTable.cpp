/*
 * Builds the one table of the application's screens, where a row joins a route, title and symbol
 * to the component that draws the screen and the maker of its view model. The first call of
 * routes() runs rows(), whose builders fill a row by kind, attach component and maker, and set
 * window behaviour. A maker runs later, with the screen context and the request, and makeSettings
 * then reads the finished table back to list the panes. Many view models keep references or
 * pointers into the context, so it must outlive them. A missing service makes a maker return null,
 * throw, or leave an optional part out.
 */
#include "Corvane/App/ScreenTable.h"

#include "Corvane/App/AppSettings.h"
#include "Recording/Meetings/MeetingDetectors.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/App/UpdateCheckScheduler.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Screens/Home/HomeViewModel.h"
#include "Corvane/Screens/Dictation/DictationSettingsViewModel.h"
#include "Corvane/Screens/Dictation/DictationsViewModel.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Corvane/Screens/Meeting/MeetingDetailViewModel.h"
#include "Corvane/Screens/Models/LocalModelsViewModel.h"
#include "Corvane/Screens/Models/LocalModelsPaneViewModel.h"
#include "Corvane/Screens/Models/ModelPickerViewModel.h"
#include "Corvane/Screens/Onboarding/OnboardingViewModel.h"
#include "Corvane/Screens/ScreenContext.h"
#include "Corvane/Screens/Reading/TranscriptReadingViewModel.h"
#include "Integrations/LanguageModels/Routing/SummaryProviderRouter.h"
#include "Recording/Playback/PlaybackController.h"
#include "Recording/AudioDeviceCatalog.h"
#include "Corvane/Screens/AskVault/VaultChatViewModel.h"
#include "Corvane/Screens/People/PeopleViewModel.h"
#include "Corvane/Screens/People/PersonDetailViewModel.h"
#include "Corvane/Screens/People/SpeakersSettingsViewModel.h"
#include "Corvane/Screens/Microphone/MicrophoneSettingsViewModel.h"
#include "Corvane/Screens/AIServices/PromptsSettingsViewModel.h"
#include "Corvane/Screens/AIServices/ServicesSettingsViewModel.h"
#include "Corvane/Screens/SearchIndex/SearchSettingsViewModel.h"
#include "Corvane/Screens/Search/SearchViewModel.h"
#include "Corvane/Screens/Library/TranscriptionsViewModel.h"
#include "Corvane/Screens/Library/TrashViewModel.h"
#include "Corvane/Screens/Queue/QueueViewModel.h"
#include "Platform/AppPaths.h"
#include "Corvane/LiveCaptions/LiveCaptionsServices.h"
#include "Corvane/LiveCaptions/LiveCaptionsWindowSettings.h"
#include "Corvane/Screens/LiveCaptions/LiveCaptionsPrereqWindowViewModel.h"
#include "Corvane/Screens/LiveCaptions/LiveCaptionsSettingsViewModel.h"
#include "Platform/Hardware/Hardware.h"
#include "Transcription/SpeechModels/LiveCaptionsSettings.h"
#include "Corvane/Screens/LiveCaptions/LiveCaptionsWindowViewModel.h"
#include "Corvane/Dictation/HotkeyServiceCoordinator.h"
#include "Corvane/Dictation/QuickDictateLauncher.h"
#include "Corvane/Screens/DictationSetup/DictationSetupViewModel.h"
#include "Corvane/Screens/LiveDictation/LiveDictationOverlayPlacement.h"
#include "Corvane/Screens/LiveDictation/LiveDictationOverlayViewModel.h"
#include "Corvane/Screens/QuickDictate/QuickDictatePlacement.h"
#include "Corvane/Screens/QuickDictate/QuickDictatePrereqWindowViewModel.h"
#include "Corvane/Screens/QuickDictate/QuickDictateWindowViewModel.h"
#include "Corvane/Pipeline/UnpastedDictation.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/Screens/VoiceMemo/VoiceMemoFlowViewModel.h"
#include "Corvane/Screens/AppAudio/AppAudioSourcePickerViewModel.h"
#include "Corvane/AppState/SettingsCategory.h"
#include "Corvane/Screens/Settings/AboutSettingsViewModel.h"
#include "Corvane/Screens/Settings/AdvancedSettingsViewModel.h"
#include "Corvane/Screens/Settings/DiskUsageLibrary.h"
#include "Corvane/Screens/Settings/DiskUsagePanelViewModel.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Corvane/Screens/Settings/ComingSoonSettingsViewModel.h"
#include "Corvane/Screens/WatchedFolders/WatchedFoldersSettingsViewModel.h"
#include "Corvane/Screens/Integrations/IntegrationsSettingsViewModel.h"
#include "Corvane/Screens/CloudModels/CloudModelsSettingsViewModel.h"
#include "Corvane/Screens/Translation/TranslationSettingsViewModel.h"
#include "Corvane/Screens/Settings/PrivacySettingsViewModel.h"
#include "Corvane/Screens/Support/SupportViewModel.h"
#include "Corvane/Screens/Settings/UpdatesSettingsViewModel.h"
#include "Corvane/Screens/Export/ExportSettingsViewModel.h"
#include "Diagnostics/DiagnosticsService.h"
#include "Corvane/Screens/Settings/SettingsViewModel.h"
#include "Corvane/Screens/TranscriptRules/CustomVocabularySettingsViewModel.h"
#include "Corvane/Screens/TranscriptRules/FindReplaceSettingsViewModel.h"
#include "Corvane/Screens/TranscriptRules/IgnoredSegmentsSettingsViewModel.h"
#include "Corvane/Screens/RecordMeetings/RecordMeetingsViewModel.h"
#include "Corvane/Screens/Shortcuts/ShortcutsSettingsViewModel.h"
#include "Recording/Meetings/LiveApplicationInstallationProbe.h"
#include "Corvane/Shell/ScreenRoute.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/UserDefaults.h"
#include "Platform/Workspace/DesktopShell.h"

#include <QDesktopServices>
#include <QDir>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

namespace Corvane {

namespace {

using Kind = ScreenRoute::Kind;

// Makers share the signature ScreenRoute::Maker expects, so one that needs no record still takes
// the request and leaves it unnamed. The coordinator and the navigator go on as plain pointers:
// the view model does not own them, and they have to live longer than it does.
std::unique_ptr<ViewModel> makeSearch(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<SearchViewModel>(context.embeddings, context.store.mainContext(), &context.coordinator,
                                             &context.navigator, context.searchIndexer);
}

std::unique_ptr<ViewModel> makeTranscriptions(const ScreenContext &context, const ScreenRequest &)
{
    // The services are filled by position, so the empty braces hold the place of one field that
    // keeps its default value. Dropping them would move the search indexer into that field. The
    // same care applies wherever a maker here fills a Services or Dependencies struct without
    // naming its fields.
    return std::make_unique<TranscriptionsViewModel>(
        TranscriptionsViewModel::Services{context.store, context.defaults, &context.coordinator, &context.navigator,
                                          QUrl::fromLocalFile(AppPaths::recordingsDir()), {},
                                          context.searchIndexer});
}

std::unique_ptr<ViewModel> makeTrash(const ScreenContext &context, const ScreenRequest &)
{
    // The path is turned into a file URL because QUrl built straight from a plain path would have
    // no scheme. The library page, the queue and the trash take the same recordings folder, so a
    // change of folder has to reach the three makers together.
    return std::make_unique<TrashViewModel>(context.store, QUrl::fromLocalFile(AppPaths::recordingsDir()));
}

std::unique_ptr<ViewModel> makeQueue(const ScreenContext &context, const ScreenRequest &)
{
    // The pipeline maker is handed over uncalled, so this maker starts no capture work itself. The
    // active recordings are the same object that Home, the app-audio page and the meeting pages
    // receive, which lets these screens share one view of what is being recorded.
    return std::make_unique<QueueViewModel>(QueueViewModel::Services{
        context.store, &context.coordinator, context.makeCapturePipeline,
        QUrl::fromLocalFile(AppPaths::recordingsDir()), context.activeRecordings});
}

std::unique_ptr<ViewModel> makeHome(const ScreenContext &context, const ScreenRequest &)
{
    // The fields follow the declaration order of HomeViewModel::Services. Insert a new service at
    // the matching place: neighbours of compatible types would otherwise swap without a compile
    // error.
    return std::make_unique<HomeViewModel>(HomeViewModel::Services{
        context.store,
        context.defaults,
        &context.coordinator,
        &context.navigator,
        context.permissions,
        context.microphoneRecorder,
        context.makeCapturePipeline,
        context.meetingLauncher,
        context.runningApplications,
        context.activeRecordings,
        context.analytics,
    });
}

// The app-audio source page: the applications of the sound server, and the
// capture it starts.
std::unique_ptr<ViewModel> makeAppAudioSource(const ScreenContext &context, const ScreenRequest &)
{
    // Null tells the caller that this container cannot offer the page. It is tested before
    // anything is built, because the recorder maker is what the page starts its capture with.
    // Makers such as makeLiveCaptions treat a missing service as an error and throw instead, so
    // callers have to cope with both answers.
    if (!context.makeAppAudioRecorder)
        return nullptr;
    // The main context is passed by address, so the view model works on the store's own context
    // and does not own it. The store has to stay alive while the page does.
    return std::make_unique<AppAudioSourcePickerViewModel>(AppAudioSourcePickerViewModel::Services{
        context.defaults, context.appEnumerator, context.makeAppAudioRecorder, context.makeCapturePipeline,
        context.permissions, context.activeRecordings, context.analytics, &context.coordinator, &context.navigator,
        context.errorAnalytics, &context.store.mainContext()});
}

// A new voice memo, named after the title a link left on the coordinator
// (taken, so the next memo does not reuse it).
std::unique_ptr<ViewModel> makeVoiceMemo(const ScreenContext &context, const ScreenRequest &)
{
    // This test comes before the title is touched, so a container without the voice-memo flow
    // returns null and leaves the pending title on the coordinator.
    if (!context.makeVoiceMemoFlow)
        return nullptr;
    // The title is read before it is cleared, and no pending title becomes an empty string. With
    // "Standup" pending, the flow is made with "Standup" and the coordinator is left with none, so
    // a second memo opened straight after gets an empty title.
    const QString title = context.coordinator.pendingVoiceMemoTitle().value_or(QString());
    context.coordinator.setPendingVoiceMemoTitle(std::nullopt);
    auto flow = context.makeVoiceMemoFlow(title);
    // The flow maker can itself give nothing, and then the page is not built either. The pending
    // title has been taken by this point, so a later attempt starts without it.
    if (!flow)
        return nullptr;
    return std::make_unique<VoiceMemoFlowViewModel>(std::move(flow), context.defaults, &context.navigator,
                                                    &context.coordinator, context.pulse);
}

// The settings window over every built pane of the table (the page rows
// whose route starts with "settings.").
std::unique_ptr<ViewModel> makeSettings(const ScreenContext &context, const ScreenRequest &)
{
    // Panes are collected in the order of the table's rows, so moving a settingsPane row moves its
    // pane in this list. The table is read when the settings window is made, not while rows()
    // runs: calling routes() from inside rows() would re-enter the initialisation of its static
    // table.
    std::vector<SettingsPane> panes;
    for (const ScreenRoute &row : ScreenTable::routes().rows()) {
        // A row must pass each of these tests: it is a page, its route has the settings prefix,
        // and it has both a screen and a maker. The kind test keeps out the "settings" window
        // itself, whose maker is this function. The test asks whether a maker exists, not what it
        // returns, so a pane whose maker gives null for lack of a service is still in the list.
        if (row.kind != ScreenRoute::Kind::page || !row.route.startsWith(SettingsViewModel::routePrefix)
            || !row.hasScreen() || !row.makeViewModel)
            continue;
        // The pane's view model is made when the settings window calls this function, so opening
        // the window does not run the makers here. Holding the row by reference works because the
        // table is static and constant, so its rows do not move; the context is held by reference
        // too and must outlive the window. Panes are requested without a record.
        panes.push_back({row.route, row.title(), row.symbol, row.componentUrl(), [&context, &row] {
                             return row.makeViewModel(context, {row.route, std::nullopt});
                         }});
    }
    // The last argument is a function, so the open-files setting is read from the defaults on each
    // call and a change made while the window is open is seen.
    return std::make_unique<SettingsViewModel>(context.defaults, std::move(panes), [&defaults = context.defaults] {
        return defaults.value(AppSettings::openFilesEnabled);
    });
}

// The main window ("mainWindow"), shown and brought forward; nothing when
// it does not exist.
void raiseMainWindow()
{
    // The window is found by object name among the top-level windows, so renaming it where it is
    // declared would quietly turn this function into a no-op. Showing comes first because a hidden
    // window cannot be brought forward or activated. The search ends at the first match.
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("mainWindow")) {
            window->show();
            window->raise();
            window->requestActivate();
            return;
        }
    }
}

std::unique_ptr<ViewModel> makeSupport(const ScreenContext &, const ScreenRequest &)
{
    // The way to open a link is passed in as a function, which keeps the view model itself free of
    // any call to the desktop.
    return std::make_unique<SupportViewModel>(SupportViewModel::Endpoints::product(),
                                              [](const QUrl &url) { QDesktopServices::openUrl(url); });
}

std::unique_ptr<ViewModel> makeAboutSettings(const ScreenContext &context, const ScreenRequest &)
{
    // raiseMainWindow is passed as a function for the pane to call. It looks the window up at that
    // moment, so the pane holds no window pointer that could go stale when the main window is
    // recreated.
    return std::make_unique<AboutSettingsViewModel>(context.coordinator, context.navigator,
                                                    AboutSettingsViewModel::currentBuild(), raiseMainWindow);
}

// The disk usage panel over the library; the archive goes into the export
// folder while one is usable.
std::function<std::unique_ptr<DiskUsagePanelViewModel>()> diskUsagePanel(const ScreenContext &context)
{
    // An empty function, not one that returns null, stands for a container without a disk usage
    // inspector. Callers can therefore tell before calling that there is no panel to make.
    if (!context.diskUsageInspector)
        return {};
    // Each call makes a new panel with its own library object. The export folder store is looked
    // up in the context on each call as well, so the returned function holds nothing but the
    // reference to the context, which must still be alive when the panel is asked for.
    return [&context] {
        std::function<std::optional<DiskUsageVaultHandle>()> vaultHandle;
        if (std::shared_ptr<ExportFolderStore> vault = context.vaultStore) {
            // The store is copied into the closure, so the handle function does not go back to the
            // context. Each call rechecks the folder instead of trusting an earlier answer: a
            // folder that was configured when the panel opened but is unusable now gives no
            // handle, and the archive is not sent there.
            vaultHandle = [vault]() -> std::optional<DiskUsageVaultHandle> {
                // get_if gives a pointer into the store's status, or null when the status is some
                // other case. The root path is copied into the handle straight away, so nothing
                // keeps that pointer after a later recheck replaces the status.
                if (const auto *folder = std::get_if<FolderConfigured>(&vault->recheckedStatus()))
                    return DiskUsageVaultHandle{folder->rootPath};
                return std::nullopt;
            };
        }
        // The handle function is a local of this call, so moving it away does not empty anything a
        // second call would need. It is still empty when there is no export folder store.
        return std::make_unique<DiskUsagePanelViewModel>(DiskUsagePanelViewModel::Dependencies{
            context.defaults,
            std::make_shared<DiskUsageLibrary>(*context.diskUsageInspector, context.store.mainContext()),
            std::move(vaultHandle)});
    };
}

std::unique_ptr<ViewModel> makeAdvancedSettings(const ScreenContext &context, const ScreenRequest &)
{
    // The disk usage maker goes last and may be an empty function. The clipboard is reached
    // through a function, so the view model does not touch the desktop directly.
    return std::make_unique<AdvancedSettingsViewModel>(AdvancedSettingsViewModel::Dependencies{
        context.defaults, context.speechModels, context.navigator, QCoreApplication::applicationFilePath(),
        [](const QString &text) { DesktopShell::setClipboardText(text); }, std::chrono::seconds(2),
        diskUsagePanel(context)});
}

std::unique_ptr<ViewModel> makePrivacySettings(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<PrivacySettingsViewModel>(PrivacySettingsViewModel::Dependencies{
        context.defaults, context.diagnostics, [](const QUrl &url) { QDesktopServices::openUrl(url); },
        DesktopShell::revealInFileManager});
}

// One check the user asked for; the checker also announces what it found.
QCoro::Task<UpdateCheckScheduler::RequestedCheck> checkForUpdates(UpdateCheckScheduler *updates)
{
    // This is a free function with a parameter, not a coroutine lambda with a capture. The
    // parameter is copied into the coroutine's frame, so the task can go on after the closure that
    // started it is gone. A coroutine lambda would read its capture from the closure and depend on
    // that closure staying alive.
    co_return co_await updates->checkOnRequest();
}

std::unique_ptr<ViewModel> makeGeneralSettings(const ScreenContext &context, const ScreenRequest &)
{
    // Just the defaults are set here. Without a scheduler checkNow stays an empty function, which
    // is how the pane can tell that a check on request is not on offer.
    UpdatesSettingsViewModel::Dependencies dependencies{context.defaults};
    // The pointer is captured plainly and is not guarded, so the scheduler has to outlive the pane
    // and any check the pane has started.
    if (UpdateCheckScheduler *updates = context.updates)
        dependencies.checkNow = [updates] { return checkForUpdates(updates); };
    return std::make_unique<UpdatesSettingsViewModel>(std::move(dependencies));
}

std::unique_ptr<ViewModel> makeExportSettings(const ScreenContext &context, const ScreenRequest &)
{
    // The stores and the analytics are passed on as they are in the context, with no test here, so
    // the view model is the one that has to deal with an absent service.
    return std::make_unique<ExportSettingsViewModel>(ExportSettingsViewModel::Dependencies{
        context.defaults, context.vaultStore, context.notionConfigStore, context.analytics});
}

// The cloud speech pane; its check's silence goes to the user's temporary folder.
std::unique_ptr<ViewModel> makeCloudModelsSettings(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<CloudModelsSettingsViewModel>(
        context.defaults,
        CloudSTTConfigForm::Services{context.credentials, context.selectCloudSpeechEngine, QDir::tempPath()});
}

std::unique_ptr<ViewModel> makeTranslationSettings(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<TranslationSettingsViewModel>(
        TranslationSettingsViewModel::Services{context.defaults, context.credentials, context.translationRouter});
}

ScreenRoute::Maker makeComingSoon(SettingsCategory category)
{
    // Unlike the plain makers, makeComingSoon is called while the table is being built, and what
    // it returns is the maker. The category is captured by value since the argument is gone by the
    // time the pane opens. This lets one function serve several categories, each with the symbol
    // of its own.
    return [category](const ScreenContext &, const ScreenRequest &) -> std::unique_ptr<ViewModel> {
        return std::make_unique<ComingSoonSettingsViewModel>(SettingsCategories::systemImage(category));
    };
}

// Playback on the audio server; none without one (the page shows audio as unavailable).
TranscriptPlayback::ControllerFactory transcriptPlayback(const ScreenContext &context)
{
    // An empty factory, rather than one returning null, is the sign that nothing can be played,
    // and the page can test for it before any source is chosen.
    if (!context.pulse)
        return {};
    // The connection is captured by value, so the factory can be used without the context. A
    // controller is made for each source the page asks for, and the page owns it through the
    // returned pointer.
    return [pulse = context.pulse](const PlaybackSource &source) -> std::unique_ptr<PlaybackControlling> {
        return std::make_unique<PlaybackController>(source, PlaybackController::audioServerEngines(pulse));
    };
}

// The AI tabs' services, over the summary router; none without one.
std::optional<TranscriptInsightsServices> transcriptInsights(const ScreenContext &context)
{
    // The empty optional makes the caller skip setInsights altogether. The later lines can then
    // use the router without testing it again.
    if (!context.summaryRouter)
        return std::nullopt;
    TranscriptInsightsServices services;
    // The provider is resolved on each call, so a provider changed while the page is open counts
    // for the next summary. The optional id goes to the router unchanged, which leaves the meaning
    // of "no id" to the router.
    services.summaryProvider = [router = context.summaryRouter](std::optional<QUuid> configID) {
        return router->provider(configID);
    };
    services.configs = context.providerConfigs;
    // Unlike the provider function above, this name is read once, when the page is made, and does
    // not follow a later change of default. With no default provider it stays empty, since the
    // pointer is tested before it is used.
    services.defaultProviderName = context.summaryRouter->defaultProvider()
        ? context.summaryRouter->defaultProvider()->displayName()
        : QString();
    // The link to the provider settings is set just when the navigator can open that route, so the
    // page can leave the link out instead of offering one that leads nowhere. The route is spelled
    // out here and must match the one settingsPane makes for the services category.
    if (context.navigator.canOpen(QStringLiteral("settings.services")))
        services.openProviderSettings = [&navigator = context.navigator] {
            navigator.open({QStringLiteral("settings.services"), std::nullopt});
        };
    services.chat = context.chatRouter;
    services.errorAnalytics = context.errorAnalytics;
    return services;
}

// The subtitle sheet's state over the default translation provider; none
// without a translation router (SRT and VTT then go to the vault).
std::function<std::unique_ptr<SubtitleExportViewModel>(std::shared_ptr<Transcript>)> subtitleExportMaker(
    const ScreenContext &context)
{
    // Both services are needed because the sheet is later given references to them. Testing here,
    // before the function exists, means the closure can dereference its copies without a test of
    // its own.
    if (!context.translationRouter || !context.exporterRegistry)
        return {};
    return [&store = context.store, router = context.translationRouter, registry = context.exporterRegistry,
            analytics = context.errorAnalytics](std::shared_ptr<Transcript> transcript) {
        // The reporter starts empty and is filled only when there are analytics, so the view model
        // has to test it before reporting a failure. The closure takes its own copy of the
        // analytics and does not depend on the function around it.
        SubtitleExportViewModel::FailureReporter report;
        if (analytics) {
            report = [analytics](ErrorDomain domain, ErrorKind kind, bool retryable) {
                analytics->record({domain, kind, 0, retryable, true, std::nullopt});
            };
        }
        return std::make_unique<SubtitleExportViewModel>(std::move(transcript), store.mainContext(), *router, *registry,
                                                         std::move(report));
    };
}

std::unique_ptr<ViewModel> makeTranscriptReading(const ScreenContext &context, const ScreenRequest &request)
{
    // The page is made first with what it cannot do without, and the optional parts are attached
    // afterwards. A part whose services are missing is simply not set. The record may be absent,
    // and then the steps below that need a stored transcript are skipped.
    auto viewModel = std::make_unique<TranscriptReadingViewModel>(context.store.mainContext(), context.defaults,
                                                                  request.record, transcriptPlayback(context));
    // A search hit or a citation names where the words are; the page it
    // opens takes that place once.
    if (const std::optional<QUuid> segment = context.coordinator.pendingSegmentID()) {
        // The place is handed to the page before it is cleared on the coordinator. If it were left
        // there, the next transcript opened from a plain list would also be sent to this segment,
        // which belongs to another transcript.
        viewModel->openAtSegment(*segment);
        context.coordinator.setPendingSegmentID(std::nullopt);
    }
    if (auto insights = transcriptInsights(context))
        viewModel->setInsights(std::move(*insights));
    viewModel->setAnalytics(context.analytics);
    // The header opens the meeting through the "meeting" route, not "openMeeting". That route's
    // maker keeps a completed meeting on its own page; the other one could hand the user back to
    // the transcript they came from.
    viewModel->meetingHeader()->setOpenMeeting([&navigator = context.navigator](const PersistentIdentifier &meeting) {
        navigator.open({QStringLiteral("meeting"), meeting});
    });
    // Exporting needs both the formats and a folder store, so with either missing no export state
    // is attached. The Notion store, the analytics and the subtitle maker are passed on without a
    // test and may be absent or empty.
    if (context.exporterRegistry && context.vaultStore) {
        viewModel->setExports(std::make_unique<TranscriptExportViewModel>(
            context.store.mainContext(), context.defaults, request.record,
            TranscriptExportViewModel::Services{
                context.exporterRegistry, context.vaultStore, context.notionConfigStore,
                DesktopShell::revealInFileManager,
                [&events = context.events] { events.post(AppEvent::openSettings(SettingsCategory::exportFolder)); },
                subtitleExportMaker(context), context.analytics, context.errorAnalytics}));
    }
    // Translation works on the transcript object itself, not on its identifier. The record has to
    // be present before it is dereferenced, and the lookup can still find nothing, for instance
    // when the transcript was deleted after the request was made. In either case the page opens
    // without translation.
    if (context.translationRouter && request.record) {
        if (auto transcript = context.store.mainContext().model<Transcript>(*request.record)) {
            viewModel->setTranslation(std::make_unique<TranscriptTranslationViewModel>(
                TranscriptTranslationViewModel::Services{
                    context.store.mainContext(), context.defaults, context.translationRouter,
                    context.translationCostEstimator,
                    [&events = context.events] { events.post(AppEvent::openSettings(SettingsCategory::translation)); }},
                std::move(transcript)));
        }
    }
    return viewModel;
}

std::unique_ptr<ViewModel> makeDictations(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<DictationsViewModel>(DictationsViewModel::Services{
        context.store.mainContext(), context.defaults, context.permissions, &context.navigator});
}

// A dictation's page reads its transcript (none yet: the page's empty state
// until a save gives the recording one) at the speed dictations remember.
std::unique_ptr<ViewModel> makeDictationDetail(const ScreenContext &context, const ScreenRequest &request)
{
    // The request names a recording, while the reading page wants a transcript, so the identifier
    // is followed in steps: record, recording, transcript. A missing record, a recording that is
    // not found, or one with no transcript yet each leave this empty, and the page is made in its
    // empty state.
    std::optional<PersistentIdentifier> transcript;
    if (request.record) {
        if (const auto recording = context.store.mainContext().model<Recording>(*request.record))
            if (const auto stored = recording->transcript())
                transcript = stored->persistentModelID();
    }
    // The empty string is there to reach the last parameter, the key of the remembered speed.
    // makeTranscriptReading leaves both arguments out, so a speed chosen for dictations is kept
    // under its own key.
    auto page = std::make_unique<TranscriptReadingViewModel>(context.store.mainContext(), context.defaults, transcript,
                                                             transcriptPlayback(context), QString(),
                                                             TranscriptReadingViewModel::dictationLastSpeed);
    // Following is needed just while there is no transcript to read. For a recording still being
    // transcribed, the first lookup gives none, so the page is told which recording to watch; for
    // one already transcribed the page has its text and this is skipped. Without a record there is
    // nothing to follow.
    if (!transcript && request.record)
        page->followRecording(*request.record);
    return page;
}

// Opens the local models at the variant live recognition runs on.
std::function<void()> installStreamingModel(const ScreenContext &context)
{
    // The variant is worked out when the function is called, not when the meeting page is made, so
    // a streaming model chosen in the meantime is the one offered. The events and the defaults are
    // held by reference and must outlive the page.
    return [&events = context.events, &defaults = context.defaults] {
        events.post(AppEvent::openLocalModelsForVariant(
            LiveCaptionsSettings::resolvedStreamingVariant(Hardware::chipFamily(), defaults)));
    };
}

std::unique_ptr<ViewModel> makeMeetingDetail(const ScreenContext &context, const ScreenRequest &request)
{
    // makeMeetingPage fills the same services in the same order for the same view model. A service
    // added here has to be added there too, or a meeting would behave differently depending on how
    // it was opened.
    MeetingDetailViewModel::Services services{context.store.mainContext(), context.defaults,
                                              DesktopShell::setClipboardText, &context.navigator,
                                              std::chrono::milliseconds(250), context.meetingLive,
                                              context.activeRecordings, transcriptPlayback(context)};
    services.installStreamingModel = installStreamingModel(context);
    return std::make_unique<MeetingDetailViewModel>(std::move(services), request.record);
}

// The meeting page asked for itself (from a transcript or the library):
// a completed meeting stays on it instead of handing over to its transcript.
std::unique_ptr<ViewModel> makeMeetingPage(const ScreenContext &context, const ScreenRequest &request)
{
    MeetingDetailViewModel::Services services{context.store.mainContext(), context.defaults,
                                              DesktopShell::setClipboardText, &context.navigator,
                                              std::chrono::milliseconds(250), context.meetingLive,
                                              context.activeRecordings, transcriptPlayback(context)};
    // This flag is what sets the page apart from makeMeetingDetail, which leaves it at its
    // default. Without it, someone who opens the meeting from its transcript could be sent
    // straight back to that transcript.
    services.opensCompletedTranscript = false;
    services.installStreamingModel = installStreamingModel(context);
    return std::make_unique<MeetingDetailViewModel>(std::move(services), request.record);
}

std::unique_ptr<ViewModel> makeAskVault(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<VaultChatViewModel>(context.vaultChat, context.store.mainContext(), &context.navigator,
                                                &context.coordinator);
}

std::unique_ptr<ViewModel> makePeople(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<PeopleViewModel>(context.store.mainContext(), &context.navigator);
}

std::unique_ptr<ViewModel> makePerson(const ScreenContext &context, const ScreenRequest &request)
{
    // The sources of name suggestions are set after construction, before the page is handed out,
    // so the screen does not see the view model without them. The speakers pane builds its sources
    // from the same two services.
    auto page = std::make_unique<PersonDetailViewModel>(context.store.mainContext(), request.record,
                                                        &context.navigator, &context.coordinator);
    page->setNameSources({context.permissions, context.contactsMatcher});
    return page;
}

std::unique_ptr<ViewModel> makeSpeakersSettings(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<SpeakersSettingsViewModel>(context.defaults, context.store.mainContext(),
                                                       SpeakerNameSources{context.permissions, context.contactsMatcher});
}

std::unique_ptr<ViewModel> makeLocalModels(const ScreenContext &context, const ScreenRequest &)
{
    // The events are passed here and not in makeModelPicker, although both work on the same model
    // services. They are how a request for a certain variant, such as the one
    // installStreamingModel posts, can reach this pane.
    return std::make_unique<LocalModelsPaneViewModel>(
        LocalModelsViewModel::Services{context.modelCatalog, context.modelDownloader, context.speechModels,
                                       context.modelsRoot, context.analytics, context.errorAnalytics},
        &context.events);
}

std::unique_ptr<ViewModel> makeModelPicker(const ScreenContext &context, const ScreenRequest &)
{
    // The list of local model services is repeated in makeLocalModels and makeOnboarding. Keep the
    // three in step, so that a model downloaded from one of these screens goes to the same root
    // and through the same downloader as from the others.
    return std::make_unique<ModelPickerViewModel>(
        context.defaults, context.analytics,
        LocalModelsViewModel::Services{context.modelCatalog, context.modelDownloader, context.speechModels,
                                       context.modelsRoot, context.analytics, context.errorAnalytics});
}

// Each showing of the picker starts afresh: closing it ends its view model,
// which is how its going away is recorded.
ScreenRoute modelPickerWindow(ScreenRoute row)
{
    // The row comes in by value and is returned changed, so the wrappers can be placed around
    // shows() in the table without altering a row stored elsewhere. The other window wrappers here
    // work the same way.
    row.endsOnClose = true;
    return row;
}

std::unique_ptr<ViewModel> makeOnboarding(const ScreenContext &context, const ScreenRequest &)
{
    // The view model takes the permissions service by reference, so the pointer has to be tested
    // before it is dereferenced below. The exception carries the reason, where a null result would
    // leave the main window without its onboarding and without an explanation.
    if (!context.permissions)
        throw std::runtime_error("onboarding needs the permissions service");
    // The force-show setting is read once and passed as a value. Changing it while onboarding is
    // on screen has no effect on this view model, just on the next one made.
    return std::make_unique<OnboardingViewModel>(OnboardingViewModel::Services{
        context.defaults,
        *context.permissions,
        LocalModelsViewModel::Services{context.modelCatalog, context.modelDownloader, context.speechModels,
                                       context.modelsRoot, context.analytics, context.errorAnalytics},
        context.consentPrimer,
        context.analytics,
        context.streamingPrefetcher,
        context.defaults.value(AppSettings::onboardingForceShow),
    });
}

std::unique_ptr<ViewModel> makeMicrophoneSettings(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<MicrophoneSettingsViewModel>(*context.permissions, context.pulse, context.defaults);
}

// Without a permissions service (no capture services) the pane is not built.
std::unique_ptr<ViewModel> makeRecordMeetingsSettings(const ScreenContext &context, const ScreenRequest &)
{
    if (!context.permissions)
        return nullptr;
    // The apps part is given as a function, so its view model and the list of application folders
    // are made when it is called and are fresh each time. The function relies on the permissions
    // test above and holds the context by reference.
    auto makeApps = [&context] {
        return std::make_unique<RecordMeetingsAppsViewModel>(RecordMeetingsAppsViewModel::Services{
            *context.permissions, context.store.mainContext(), LiveApplicationInstallationProbe::applicationFolders()});
    };
    // Without a calendar hook this stays empty, which tells the pane that there is no calendars
    // part. The hook is copied into the closure, because it is dereferenced when the part is made,
    // long after the test here.
    RecordMeetingsViewModel::CalendarsMaker makeCalendars;
    if (context.calendarMeetingHook) {
        makeCalendars = [&context, hook = context.calendarMeetingHook] {
            RecordMeetingsCalendarsViewModel::Services services{*context.permissions, *hook,
                                                                context.store.mainContext()};
            // The defaults are handed over just for a hook that reads a calendar folder; for
            // another kind of hook the field keeps its initial value. The question is asked each
            // time the calendars part is made.
            if (hook->readsCalendarFolder())
                services.defaults = &context.defaults;
            return std::make_unique<RecordMeetingsCalendarsViewModel>(std::move(services));
        };
    }
    return std::make_unique<RecordMeetingsViewModel>(*context.permissions, context.defaults, context.meetingLifecycle,
                                                     makeApps, makeCalendars);
}

// Without the watched-folder list (no integration services) the pane is not built.
std::unique_ptr<ViewModel> makeWatchedFoldersSettings(const ScreenContext &context, const ScreenRequest &)
{
    if (!context.watchFolderStore)
        return nullptr;
    // The list of folders is taken by reference, which the test above makes possible. The error
    // analytics go in as a raw pointer, which is null when there are none, and the context remains
    // their owner while the pane is open.
    return std::make_unique<WatchedFoldersSettingsViewModel>(WatchedFoldersSettingsViewModel::Services{
        *context.watchFolderStore, context.defaults, context.watchHelperLifecycle, context.watchSpoolReader,
        context.errorAnalytics.get(), context.watchFolders});
}

// The local AI commands need their store and the keychain of their secrets.
std::unique_ptr<ViewModel> makeIntegrationsSettings(const ScreenContext &context, const ScreenRequest &)
{
    if (!context.localAICommandStore || !context.credentials)
        return nullptr;
    // The first two stores are required and passed by reference, while those passed with get() are
    // optional and may arrive as null. The two openers differ on purpose of use: the folder one
    // gives no result, and the page one returns what the desktop answered, so the view model can
    // tell when a page did not open.
    return std::make_unique<IntegrationsSettingsViewModel>(IntegrationsSettingsViewModel::Services{
        context.defaults, *context.localAICommandStore, *context.credentials, context.vaultStore.get(),
        context.runHistoryStore, context.commandHelper, context.notionAPIClient.get(),
        context.notionConfigStore.get(), context.errorAnalytics.get(),
        [](const QUrl &folder) { QDesktopServices::openUrl(folder); },
        [](const QUrl &page) { return QDesktopServices::openUrl(page); }});
}

std::unique_ptr<ViewModel> makeServicesSettings(const ScreenContext &context, const ScreenRequest &)
{
    // A fetcher is made for each opening of the pane and shared with the function built from it,
    // so nothing here has to keep it. It uses the application's HTTP session and does not open one
    // of its own.
    auto fetcher = std::make_shared<ProviderModelListFetcher>(context.httpSession);
    return std::make_unique<ServicesSettingsViewModel>(ServicesSettingsViewModel::Services{
        *context.credentials, *context.providerConfigs, ProviderModelListFetcher::function(fetcher),
        [] { return QDateTime::currentDateTimeUtc(); }, context.errorAnalytics, context.defaults});
}

std::unique_ptr<ViewModel> makeDictationSettings(const ScreenContext &context, const ScreenRequest &)
{
    // The session type is passed as a function, so the view model can ask for it when it needs it.
    // The speech models are passed by address and stay owned by the context's side.
    return std::make_unique<DictationSettingsViewModel>(DictationSettingsViewModel::Services{
        context.defaults, context.permissions, context.providerConfigs, &context.speechModels, context.credentials,
        &DictationSettingsViewModel::currentSessionType, &context.navigator});
}

std::unique_ptr<ViewModel> makeShortcutsSettings(const ScreenContext &context, const ScreenRequest &)
{
#ifdef CORVANE_SHORTCUTS_DIR
    // The macro has to expand to a string literal, since QStringLiteral builds its data at compile
    // time and does not accept a variable. The folder is therefore fixed when the application is
    // built; without the macro the string below is left empty.
    const QString sources = QStringLiteral(CORVANE_SHORTCUTS_DIR);
#else
    const QString sources;
#endif
    return std::make_unique<ShortcutsSettingsViewModel>(
        context.defaults, ShortcutsSettingsViewModel::AppShortcuts{
                              BundledShortcut::folder(sources), [](const QUrl &url) { QDesktopServices::openUrl(url); }});
}

std::unique_ptr<ViewModel> makeLiveCaptionsSettings(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<LiveCaptionsSettingsViewModel>(context.defaults, context.speechModels);
}

std::unique_ptr<ViewModel> makeFindReplaceSettings(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<FindReplaceSettingsViewModel>(context.store.mainContext());
}

std::unique_ptr<ViewModel> makeIgnoredSegmentsSettings(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<IgnoredSegmentsSettingsViewModel>(context.store.mainContext());
}

std::unique_ptr<ViewModel> makeCustomVocabularySettings(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<CustomVocabularySettingsViewModel>(context.store.mainContext());
}

std::unique_ptr<ViewModel> makePromptsSettings(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<PromptsSettingsViewModel>(context.store.mainContext());
}

std::unique_ptr<ViewModel> makeSearchSettings(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<SearchSettingsViewModel>(context.embeddings, context.defaults);
}

// A captions session over the application's streaming engine; the session
// is saved under the speaker "You" and checkpointed while it runs. Its
// source chip follows the audio server's devices.
std::unique_ptr<ViewModel> makeLiveCaptions(const ScreenContext &context, const ScreenRequest &)
{
    // Live captions cannot do anything without this service, so the maker throws rather than
    // return null. The reference taken below stays in the engine function, which means the service
    // must outlive the captions window.
    if (!context.liveCaptions)
        throw std::runtime_error("live captions need the audio and model services");
    LiveCaptionsServices &captions = *context.liveCaptions;
    // Each window gets a session of its own, with its own save and checkpoint functions. They are
    // moved into the view model below, so the session must not be used after that.
    auto session = captions.newSession(SpeakerDisplay::you().name, SpeakerDisplay::you().colorHex);
    // The engine is given as a function next to a starting value of "unsupported host". The
    // selection is a task that takes time, and until it has an answer the view model has a
    // definite state that does not claim captions can run.
    auto viewModel = std::make_unique<LiveCaptionsWindowViewModel>(
        StreamingEngineSelection::unsupportedHost(), [&captions] { return captions.selectEngine(); },
        std::move(session.save), std::move(session.checkpoint));
    viewModel->displayWith(context.defaults);
    // Install opens the local models at the missing variant.
    viewModel->setInstallAction([&events = context.events](const QString &variantID) {
        events.post(AppEvent::openLocalModelsForVariant(variantID));
    });
    // Without an audio server there are no devices to list, and the window still works, just
    // without following them.
    if (context.pulse) {
        // The catalogue is a child of the view model, which deletes it with itself, so the bare
        // new does not leak. The changes are followed before start() is called; the other way
        // round, a list reported during the start could be missed.
        auto *catalog = new AudioDeviceCatalog(context.pulse, std::chrono::seconds(2), viewModel.get());
        viewModel->followInputDevices(catalog->changes());
        catalog->start();
    }
    return viewModel;
}

// The prerequisite the launcher found missing (unsupported host when none is pending).
std::unique_ptr<ViewModel> makeLiveCaptionsPrereq(const ScreenContext &context, const ScreenRequest &)
{
    if (!context.liveCaptions)
        throw std::runtime_error("live captions need the audio and model services");
    // The missing prerequisite and the services to fix it come from the same launcher, so the
    // window describes the launcher's own finding and does not run a second check. The launcher
    // belongs to the captions service and is just borrowed here.
    LiveCaptionsLauncher &launcher = context.liveCaptions->launcher();
    return std::make_unique<LiveCaptionsPrereqWindowViewModel>(launcher.prereqContextToShow(),
                                                               launcher.prereqServices());
}

// A quick-dictate editor for the target its launcher captured (none when
// the window was opened some other way).
std::unique_ptr<ViewModel> makeQuickDictate(const ScreenContext &context, const ScreenRequest &)
{
    // The target was captured by the launcher before this window opened, because once the editor
    // has the keyboard the window being written in is no longer the active one. Without a launcher
    // a default target is used, so this maker does not throw as the prerequisite's does.
    DictationTarget target = context.quickDictate ? context.quickDictate->takeTarget() : DictationTarget();
    QuickDictateWindowViewModel::Services services{context.selectDictationPreview, context.selectDictationEngine,
                                                   context.microphoneRecorder, context.pasteService, context.defaults};
    services.context = &context.store.mainContext();
    // Text that could not be pasted goes into the dictation history.
    services.keepUnpasted = [&context](QString text, std::optional<QUrl> audio,
                                       std::shared_ptr<Recording> pending) -> QCoro::Task<bool> {
        co_return keepUnpastedDictation(context.store.mainContext(), context.defaults, text, audio, pending);
    };
    return std::make_unique<QuickDictateWindowViewModel>(std::move(services), std::move(target));
}

// The prerequisite the quick-dictate launcher found missing (unsupported host
// when none is pending).
std::unique_ptr<ViewModel> makeQuickDictatePrereq(const ScreenContext &context, const ScreenRequest &)
{
    if (!context.quickDictate)
        throw std::runtime_error("quick dictate needs the microphone, paste and model services");
    QuickDictateLauncher &launcher = *context.quickDictate;
    return std::make_unique<QuickDictatePrereqWindowViewModel>(launcher.prereqContextToShow(),
                                                               launcher.prereqServices());
}

// Closing the editor (or its prerequisite window) ends it; it opens centred,
// a third down the screen, ready for typing.
ScreenRoute quickDictateWindow(ScreenRoute row)
{
    // Both the editor and its prerequisite window pass through here, so a change affects the two.
    // Ending on close matters for the editor: a view model that survived would still hold the
    // previous target, and the maker would not run again to take the new one.
    row.endsOnClose = true;
    row.takesKeyboard = true;
    // The address of the function is stored, not a position, so the place is worked out when the
    // window opens, on the screen in use then.
    row.place = &QuickDictatePlacement::editorOrigin;
    return row;
}

// The overlay of hotkey dictation over the shared status and the microphone's levels.
std::unique_ptr<ViewModel> makeLiveDictationOverlay(const ScreenContext &context, const ScreenRequest &)
{
    // The view model takes the status by reference, so it is tested before it is dereferenced. The
    // status is shared with the dictation itself and has to outlive the overlay, which just shows
    // it.
    if (!context.liveDictationStatus)
        throw std::runtime_error("the live dictation overlay needs the dictation status");
    return std::make_unique<LiveDictationOverlayViewModel>(*context.liveDictationStatus, context.microphoneRecorder);
}

// The overlay never takes the mouse or the keyboard from the window being
// dictated into; it opens where the overlay position setting says. Without a
// compositor only the capsule and its caption are the window.
ScreenRoute liveDictationWindow(ScreenRoute row)
{
    row.clickThrough = true;
    // These are names of items inside the overlay's component. Renaming one there means changing
    // it here as well, since a string is the sole link and the compiler cannot check it.
    row.shapeItems = {QStringLiteral("liveDictationCapsule"), QStringLiteral("liveDictationCaptionBox")};
    row.endsOnClose = true;
    row.placeFromSettings = &LiveDictationOverlayPlacement::originFromSettings;
    return row;
}

// The setup wizard of hotkey dictation: it pauses the application's own
// dictation key while it listens to keys, and practises with a watcher of
// the same kind and the engine that previews dictation.
std::unique_ptr<ViewModel> makeDictationSetup(const ScreenContext &context, const ScreenRequest &)
{
    // Without a coordinator the three functions stay empty, and the wizard has no running
    // dictation to pause.
    DictationHotkeyPause::Dictation dictation;
    if (HotkeyServiceCoordinator *coordinator = context.hotkeyCoordinator) {
        // The wizard can stay open while the coordinator is destroyed, and QPointer turns null
        // when that happens. Stopping and starting then finish without doing anything, and
        // isRunning answers false. A plain pointer would dangle in the same case.
        QPointer<HotkeyServiceCoordinator> guarded(coordinator);
        // The return type is written out because the body is a coroutine and its type cannot be
        // deduced. The guarded pointer lives in the closure, not in the coroutine's frame, so the
        // stored function has to stay alive until the task it returned has finished. The same
        // holds for start.
        dictation.stop = [guarded]() -> QCoro::Task<void> {
            if (guarded)
                co_await guarded->stop();
        };
        dictation.start = [guarded]() -> QCoro::Task<void> {
            if (guarded)
                co_await guarded->start();
        };
        dictation.isRunning = [guarded] { return guarded && guarded->isRunning(); };
    }
    return std::make_unique<DictationSetupViewModel>(DictationSetupViewModel::Services{
        context.defaults,
        context.permissions,
        context.analytics,
        &context.navigator,
        std::move(dictation),
        context.makeHotkeyService,
        context.selectDictationPreview,
    });
}

// Closing the wizard ends it: the next opening starts at the first step.
ScreenRoute dictationSetupWindow(ScreenRoute row)
{
    // Taking the keyboard is needed as well as ending on close: the wizard listens to keys, and
    // they would go to another window if this one did not get the focus.
    row.endsOnClose = true;
    row.takesKeyboard = true;
    return row;
}

// The captions panel opens at the size of its stored layout (a remembered
// frame still wins).
ScreenRoute::Sizes captionsSizes(const UserDefaults &defaults)
{
    // The layout is read on each call, so a layout changed in the settings counts at the next
    // opening. Both sizes come from that one value, which keeps the minimum and the opening size
    // in agreement.
    const auto layout = LiveCaptionsDisplay::layoutFor(defaults.value(LiveCaptionsWindowSettings::layout));
    return {LiveCaptionsDisplay::minimumSizeFor(layout), LiveCaptionsDisplay::windowSizeFor(layout)};
}

ScreenRoute captionsWindow(ScreenRoute row, bool floating, const SettingKey<QString> &frameKey)
{
    row.floating = floating;
    // The captions panel takes this branch and the prerequisite window does not. The prerequisite
    // therefore keeps the 480 by 360 minimum its row gives, has no setting that holds it above
    // other windows, and is not cut to the plate's shape.
    if (floating) {
        row.sizesFromSettings = &captionsSizes;
        row.aboveKey = &LiveCaptionsWindowSettings::alwaysOnTop;
        // The rounded plate of its frame; the corners show what is behind.
        row.shapeItems = {QStringLiteral("liveCaptionsPlate")};
    }
    row.endsOnClose = true;
    // The address of the key is kept in the row, which lives as long as the application. Pass a
    // key with static storage, as the rows do: a temporary would bind to the reference and leave a
    // dangling pointer behind. Each window needs its own key, or the two would overwrite each
    // other's frame.
    row.frameKey = &frameKey;
    return row;
}

// A row of each kind; a row whose screen is built says with shows() which
// component draws it and how its view model is made.
ScreenRoute destination(QString route, const char *titleId, QString symbol, QString shortcut = {},
                        const SettingKey<bool> *gate = nullptr)
{
    // The other kinds start from this function too, so a field set here applies to pages and
    // windows unless their builder changes it afterwards. The gate is a pointer to a setting, not
    // its value, so the switch can be read while the application runs; null means the row has no
    // gate.
    ScreenRoute row;
    row.route = std::move(route);
    row.kind = Kind::destination;
    row.titleId = titleId;
    row.symbol = std::move(symbol);
    row.shortcut = std::move(shortcut);
    row.gate = gate;
    return row;
}

ScreenRoute page(QString route, const char *titleId, QString symbol)
{
    // The row is first made as a destination and its kind is then replaced. No shortcut and no
    // gate are passed, so a page has neither.
    ScreenRoute row = destination(std::move(route), titleId, std::move(symbol));
    row.kind = Kind::page;
    return row;
}

ScreenRoute window(QString route, const char *titleId, QString symbol, QSize minimumSize, bool fixedSize = false)
{
    // This overload serves windows without an opening size of their own. A call with three texts
    // and one size also lands here, because the other overload has no default for its last
    // parameter.
    ScreenRoute row = destination(std::move(route), titleId, std::move(symbol));
    row.kind = Kind::window;
    row.minimumSize = minimumSize;
    row.fixedSize = fixedSize;
    return row;
}

ScreenRoute window(QString route, const char *titleId, QString symbol, QSize minimumSize, QSize idealSize)
{
    // With four arguments just the overload above fits, so this does not call itself. It sets the
    // minimum size, and the opening size is added after. For the settings window that gives a
    // minimum of 700 by 480 and an ideal of 900 by 600.
    ScreenRoute row = window(std::move(route), titleId, std::move(symbol), minimumSize);
    row.idealSize = idealSize;
    return row;
}

ScreenRoute shows(ScreenRoute row, QString component, ScreenRoute::Maker makeViewModel)
{
    // The component and the maker are set together, since makeSettings, for one, passes over a row
    // that lacks either. The component is a path without an extension, such as "Home/HomeView";
    // the row turns it into a URL when asked.
    row.component = std::move(component);
    row.makeViewModel = std::move(makeViewModel);
    return row;
}

// A settings pane of a category: route "settings.<raw value>", the
// category's title and symbol.
ScreenRoute settingsPane(SettingsCategory category, QString component, ScreenRoute::Maker makeViewModel)
{
    // Route, title and symbol are derived from the category, so a pane cannot drift from the
    // category it stands for. With the raw value "services" the route is "settings.services", the
    // name transcriptInsights asks the navigator for. The prefix must stay equal to
    // SettingsViewModel::routePrefix, or makeSettings would pass the pane over.
    return shows(page(QStringLiteral("settings.") + SettingsCategories::rawValue(category),
                      SettingsCategories::titleKey(category), SettingsCategories::systemImage(category)),
                 std::move(component), std::move(makeViewModel));
}

// To add a screen, write its maker above and give it a row here. The window wrappers go outermost,
// around shows(), since they adjust a finished row. The makers are named and not called, except
// makeComingSoon, which returns one.
std::vector<ScreenRoute> rows()
{
    // QT_TRID_NOOP marks an id for the translation tools and yields the bare id, so no text is
    // looked up while the table is built and a translation loaded later still applies. The comment
    // starting with a percent sign gives the tools the source text and has to stay directly before
    // its id. A route is the name other code opens the screen by, so changing one means changing
    // its callers too.
    return {
        // The sidebar's destinations; Ctrl+1…6 are the Go shortcuts.
        shows(destination(QStringLiteral("home"),
                          //% "Home"
                          QT_TRID_NOOP("sidebar.destination.home"), QStringLiteral("house"), QStringLiteral("Ctrl+1")),
              QStringLiteral("Home/HomeView"), makeHome),
        shows(destination(QStringLiteral("queue"),
                          //% "Queue"
                          QT_TRID_NOOP("sidebar.destination.queue"), QStringLiteral("tray.full"),
                          QStringLiteral("Ctrl+2")),
              QStringLiteral("Queue/QueueView"), makeQueue),
        shows(destination(QStringLiteral("transcriptions"),
                          //% "Transcriptions"
                          QT_TRID_NOOP("sidebar.destination.transcriptions"), QStringLiteral("text.append"),
                          QStringLiteral("Ctrl+3")),
              QStringLiteral("Library/TranscriptionsView"), makeTranscriptions),
        shows(destination(QStringLiteral("dictations"),
                          //% "Dictations"
                          QT_TRID_NOOP("sidebar.destination.dictations"), QStringLiteral("mic"),
                          QStringLiteral("Ctrl+4"), &AppSettings::dictationsEnabled),
              QStringLiteral("Dictation/DictationsView"), makeDictations),
        shows(destination(QStringLiteral("recentlyDeleted"),
                          //% "Recently Deleted"
                          QT_TRID_NOOP("sidebar.destination.recentlyDeleted"), QStringLiteral("trash")),
              QStringLiteral("Library/TrashView"), makeTrash),
        shows(destination(QStringLiteral("search"),
                          //% "Search"
                          QT_TRID_NOOP("sidebar.destination.search"), QStringLiteral("magnifyingglass"),
                          QStringLiteral("Ctrl+5")),
              QStringLiteral("Search/SearchView"), makeSearch),
        shows(destination(QStringLiteral("askVault"),
                          //% "Ask Vault"
                          QT_TRID_NOOP("sidebar.destination.askVault"), QStringLiteral("questionmark.bubble"),
                          QStringLiteral("Ctrl+6"), &AppSettings::askVaultEnabled),
              QStringLiteral("AskVault/VaultChatView"), makeAskVault),
        shows(destination(QStringLiteral("addPeople"),
                          //% "People"
                          QT_TRID_NOOP("sidebar.destination.addPeople"),
                          QStringLiteral("person.crop.circle.badge.plus")),
              QStringLiteral("People/PeopleView"), makePeople),
        shows(destination(QStringLiteral("person"),
                          //% "Person"
                          QT_TRID_NOOP("detail.person.title"), QStringLiteral("person.crop.circle")),
              QStringLiteral("People/PersonDetailView"), makePerson),
        shows(destination(QStringLiteral("openMeeting"),
                          //% "Meeting"
                          QT_TRID_NOOP("detail.openMeeting.title"), QStringLiteral("video")),
              QStringLiteral("Meeting/MeetingDetailView"), makeMeetingDetail),
        shows(destination(QStringLiteral("support"),
                          //% "Support"
                          QT_TRID_NOOP("sidebar.destination.support"), QStringLiteral("questionmark.circle")),
              QStringLiteral("Support/SupportView"), makeSupport),

        // Pages pushed above a destination.
        shows(page(QStringLiteral("transcript"),
                   //% "Transcript"
                   QT_TRID_NOOP("detail.transcript.title"), QStringLiteral("text.append")),
              QStringLiteral("Reading/TranscriptReadingView"), makeTranscriptReading),
        shows(page(QStringLiteral("meeting"),
                   //% "Meeting"
                   QT_TRID_NOOP("detail.meeting.title"), QStringLiteral("video")),
              QStringLiteral("Meeting/MeetingDetailView"), makeMeetingPage),
        shows(page(QStringLiteral("dictation"),
                   //% "Dictation"
                   QT_TRID_NOOP("detail.dictation.title"), QStringLiteral("mic")),
              QStringLiteral("Dictation/DictationDetailView"), makeDictationDetail),

        // Auxiliary windows, opened by their id.
        captionsWindow(shows(window(QStringLiteral("live-captions"),
                                    //% "Live Captions"
                                    QT_TRID_NOOP("liveCaptions.window.title"), QStringLiteral("quote.bubble"),
                                    QSize(600, 280), QSize(1040, 420)),
                             QStringLiteral("LiveCaptions/LiveCaptionsView"), makeLiveCaptions),
                       true, LiveCaptionsWindowSettings::frame),
        captionsWindow(shows(window(QStringLiteral("live-captions-prereq"),
                                    //% "Set Up Live Captions"
                                    QT_TRID_NOOP("liveCaptions.prereq.window.title"), QStringLiteral("quote.bubble"),
                                    QSize(480, 360)),
                             QStringLiteral("LiveCaptions/LiveCaptionsPrereqView"), makeLiveCaptionsPrereq),
                       false, LiveCaptionsWindowSettings::prereqFrame),
        liveDictationWindow(shows(window(QStringLiteral("live-dictation"),
                                         //% "Dictation"
                                         QT_TRID_NOOP("dictation.liveOverlay.window.title"), QStringLiteral("mic"),
                                         QSize(180, 96), true),
                                  QStringLiteral("LiveDictation/LiveDictationOverlayView"), makeLiveDictationOverlay)),
        quickDictateWindow(
            shows(window(QStringLiteral("quick-dictate"),
                         //% "Quick Dictate"
                         QT_TRID_NOOP("dictation.quickDictate.window.title"), QStringLiteral("mic"), QSize(480, 200)),
                  QStringLiteral("QuickDictate/QuickDictateView"), makeQuickDictate)),
        dictationSetupWindow(shows(window(QStringLiteral("dictation-setup"),
                                          //% "Set Up Dictation"
                                          QT_TRID_NOOP("dictation.setup.window.title"), QStringLiteral("mic"),
                                          QSize(720, 460), QSize(880, 520)),
                                   QStringLiteral("DictationSetup/DictationSetupView"), makeDictationSetup)),
        quickDictateWindow(shows(window(QStringLiteral("dictation-prereq"),
                                        //% "Set Up Quick Dictate"
                                        QT_TRID_NOOP("dictation.prereq.window.title"), QStringLiteral("mic"),
                                        QSize(480, 360)),
                                 QStringLiteral("QuickDictate/QuickDictatePrereqView"), makeQuickDictatePrereq)),
        shows(window(QStringLiteral("settings"),
                     //% "Settings"
                     QT_TRID_NOOP("settings.window.title"), QStringLiteral("gearshape"), QSize(700, 480),
                     QSize(900, 600)),
              QStringLiteral("Settings/SettingsView"), makeSettings),

        // The settings window's panes: pages whose route is "settings." and
        // the pane's category (see src/Corvane/Screens/README.md).
        settingsPane(SettingsCategory::customisation, QStringLiteral("Settings/ComingSoonSettingsView"),
                     makeComingSoon(SettingsCategory::customisation)),
        settingsPane(SettingsCategory::roadmap, QStringLiteral("Settings/ComingSoonSettingsView"),
                     makeComingSoon(SettingsCategory::roadmap)),
        settingsPane(SettingsCategory::advanced, QStringLiteral("Settings/AdvancedSettingsView"), makeAdvancedSettings),
        settingsPane(SettingsCategory::privacy, QStringLiteral("Settings/PrivacySettingsView"), makePrivacySettings),
        settingsPane(SettingsCategory::about, QStringLiteral("Settings/AboutSettingsView"), makeAboutSettings),

        // Getting a speech model: the first-launch picker and the settings pane.
        modelPickerWindow(shows(window(QStringLiteral("model-picker"),
                                       //% "Choose a Speech Model"
                                       QT_TRID_NOOP("onboarding.modelPicker.window.title"), QStringLiteral("cpu"),
                                       QSize(560, 560), QSize(600, 640)),
                                QStringLiteral("Models/ModelPickerSheetView"), makeModelPicker)),
        settingsPane(SettingsCategory::microphone, QStringLiteral("Microphone/MicrophoneSettingsView"),
                     makeMicrophoneSettings),
        settingsPane(SettingsCategory::localModels, QStringLiteral("Models/LocalModelsSettingsView"), makeLocalModels),
        // The main window shows it instead of its content until onboarding is completed.
        shows(page(QStringLiteral("onboarding"),
                   //% "Welcome"
                   QT_TRID_NOOP("onboarding.title"), QStringLiteral("hand.wave")),
              QStringLiteral("Onboarding/OnboardingView"), makeOnboarding),
        // Language-model providers, their keys and the cost warning.
        settingsPane(SettingsCategory::services, QStringLiteral("AIServices/ServicesSettingsView"),
                     makeServicesSettings),
        // Transcript rules.
        settingsPane(SettingsCategory::findReplace, QStringLiteral("TranscriptRules/FindReplaceSettingsView"),
                     makeFindReplaceSettings),
        settingsPane(SettingsCategory::ignoredSegments, QStringLiteral("TranscriptRules/IgnoredSegmentsSettingsView"),
                     makeIgnoredSegmentsSettings),
        settingsPane(SettingsCategory::customVocabulary,
                     QStringLiteral("TranscriptRules/CustomVocabularySettingsView"), makeCustomVocabularySettings),
        // Hotkey dictation: the key, the engine, the text delivery and the history.
        settingsPane(SettingsCategory::dictation, QStringLiteral("Dictation/DictationSettingsView"),
                     makeDictationSettings),
        // The global chords the app listens for, recorded in place.
        settingsPane(SettingsCategory::shortcuts, QStringLiteral("Shortcuts/ShortcutsSettingsView"),
                     makeShortcutsSettings),
        // The streaming model and the look of live captions.
        settingsPane(SettingsCategory::liveCaptions, QStringLiteral("LiveCaptions/LiveCaptionsSettingsView"),
                     makeLiveCaptionsSettings),
        // Meeting recording: the screen-recording permission and the auto-stop delay.
        settingsPane(SettingsCategory::recordMeetings, QStringLiteral("RecordMeetings/RecordMeetingsSettingsView"),
                     makeRecordMeetingsSettings),
        // One application's sound (or the whole output) from its choice to its transcript, pushed above Home.
        shows(page(QStringLiteral("appAudioSource"),
                   //% "Record App Audio"
                   QT_TRID_NOOP("home.recordAppSource.title"), QStringLiteral("speaker.wave.2")),
              QStringLiteral("AppAudio/AppAudioSourcePickerView"), makeAppAudioSource),
        // One voice memo from its name to its transcript, pushed above Home.
        shows(page(QStringLiteral("voiceMemo"),
                   //% "New Voice Memo"
                   QT_TRID_NOOP("voiceMemo.new.title"), QStringLiteral("mic")),
              QStringLiteral("VoiceMemo/VoiceMemoFlowView"), makeVoiceMemo),
        // The general panes.
        settingsPane(SettingsCategory::general, QStringLiteral("Settings/GeneralSettingsView"), makeGeneralSettings),
        settingsPane(SettingsCategory::exportFolder, QStringLiteral("Export/ExportSettingsView"), makeExportSettings),
        // The speakers: the own-voice switch and every speaker's edit sheet.
        settingsPane(SettingsCategory::people, QStringLiteral("People/SpeakersSettingsView"), makeSpeakersSettings),
        // The watched folders, their destinations and background watching.
        settingsPane(SettingsCategory::watchedFolders, QStringLiteral("WatchedFolders/WatchedFoldersSettingsView"),
                     makeWatchedFoldersSettings),
        // Local AI commands: the list, their editor, the run history and the helper's banner.
        settingsPane(SettingsCategory::integrations, QStringLiteral("Integrations/IntegrationsSettingsView"),
                     makeIntegrationsSettings),
        // Cloud speech: the providers' keys, the connection check, the cost warning and the default engine.
        settingsPane(SettingsCategory::cloudModels, QStringLiteral("CloudModels/CloudModelsSettingsView"),
                     makeCloudModelsSettings),
        // The prompt library summaries are written with.
        settingsPane(SettingsCategory::prompts, QStringLiteral("AIServices/PromptsSettingsView"), makePromptsSettings),
        // The semantic-search index: automatic indexing, its counts and a rebuild.
        settingsPane(SettingsCategory::search, QStringLiteral("SearchIndex/SearchSettingsView"), makeSearchSettings),
        // Translation: the providers' readiness, the DeepL key with its test and usage, the default provider and
        // the cost threshold.
        settingsPane(SettingsCategory::translation, QStringLiteral("Translation/TranslationSettingsView"),
                     makeTranslationSettings),
    };
}

} // namespace

const ScreenRoutes &ScreenTable::routes()
{
    // The table is built on the first call, and the language makes sure that happens once even
    // when threads race for it. It is constant and lives until the program ends, which is what
    // allows the settings panes to keep references to its rows. It holds no services: those come
    // with the context each time a maker runs, so several containers can share it.
    static const ScreenRoutes table(rows());
    return table;
}

} // namespace Corvane
