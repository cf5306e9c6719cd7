#pragma once

// What ties the other groups together at run time: the application event bus
// and the pipeline factory, which makes a new recording pipeline over the
// container's store, microphone recorder, model store, diarization engine,
// bus and error analytics for each run. `pipelineFactory` makes the import
// recipe (a dropped, watched or spooled file, a script's file); `pipelines`
// has every recipe, and each entry takes its own: finished meeting captures
// the capture recipe, hotkey dictation the full (dictation) recipe, files
// handed over as data by automation the intent recipe.
//
// addMeetingsAndDictation() adds the services that act over time on the
// user's behalf: the meeting lifecycle over the mixed recorder, its detectors
// (calendar, meeting applications, call windows), the notifications
// coordinator, the launcher, the bridge of lifecycle events onto the bus, the
// container-owned meeting transcription service, and hotkey dictation with its
// text delivery and its grammar fix (the chat provider of the provider record
// the dictation settings name, looked up for every take). Everything is built idle; the start-up sequence starts it.
// The coordinator is built without a toast presenter: the toast windows need
// the main window's QML engine, so the window's content installs one
// (AppMeetingToasts) before the start-up sequence starts the coordinator.
// The demo gets fakes for every detector, desktop service and launcher.

#include "Transcription/SpeechModels/PrewarmModelHandle.h"

#include <functional>
#include <memory>

namespace Corvane {

class AccessibilityTextInserter;
class AppcastUpdateChecker;
class UpdateAbortReporter;
class UpdateCheckScheduler;
class AppCoordinator;
class AppEventBus;
class CalendarMeetingHook;
class DetectedCallsList;
class HotkeyService;
class HotkeyServiceCoordinator;
class LiveDictationStatus;
class MeetingApplicationWatcher;
class MeetingCaptureLauncher;
class MeetingLifecycle;
class MeetingLifecycleBusBridge;
class MeetingNotificationsCoordinator;
class MeetingTranscriptionService;
class PendingRecordingTranscriber;
class MicActivityMonitor;
class NotificationCenter;
class PasteService;
class PermissionsService;
class PipelineFactory;
class ProcessMeetingHook;
class RecordingPipeline;
class RunningApplicationsProbing;
class SearchIndexer;
class StreamingModelPrefetcher;
class UserDefaults;
struct AIServices;
struct DiagnosticsServices;
struct IntegrationsServices;
struct PersistenceServices;
struct RecordingServices;
struct TranscriptionServices;

struct LifecycleServices
{
    using PipelineFactory = std::function<std::unique_ptr<RecordingPipeline>()>;

    std::shared_ptr<AppEventBus> appEventBus;
    std::shared_ptr<AppCoordinator> appCoordinator; // "home" selected
    PipelineFactory pipelineFactory;
    std::shared_ptr<Corvane::PipelineFactory> pipelines; // every recipe (capture, import, dictation, automation)
    std::shared_ptr<SearchIndexer> searchIndexer;

    // Meetings. Declared before their users, which go first.
    std::shared_ptr<RunningApplicationsProbing> runningApplications;
    std::shared_ptr<MeetingApplicationWatcher> meetingApplicationWatcher; // none in the demo
    std::shared_ptr<CalendarMeetingHook> calendarMeetingHook;
    std::shared_ptr<ProcessMeetingHook> processMeetingHook;
    std::shared_ptr<MicActivityMonitor> micActivityMonitor; // the call-window monitor
    std::shared_ptr<NotificationCenter> notificationCenter;
    std::shared_ptr<MeetingLifecycle> meetingLifecycle;
    std::shared_ptr<MeetingCaptureLauncher> meetingCaptureLauncher;
    std::shared_ptr<DetectedCallsList> detectedCallsList; // the recording group's detected calls
    std::shared_ptr<MeetingNotificationsCoordinator> meetingNotificationsCoordinator;
    std::shared_ptr<MeetingLifecycleBusBridge> meetingLifecycleBusBridge;
    std::shared_ptr<MeetingTranscriptionService> meetingTranscription;

    // Hotkey dictation and text delivery.
    std::shared_ptr<HotkeyService> hotkeyService;
    std::shared_ptr<PasteService> pasteService;
    std::shared_ptr<AccessibilityTextInserter> accessibilityInserter; // none in the demo
    std::shared_ptr<LiveDictationStatus> liveDictationStatus;
    std::shared_ptr<HotkeyServiceCoordinator> hotkeyServiceCoordinator;
    // Dictations and app audio a previous run left pending, transcribed at
    // start-up (the dictation recipe and engine choice of a live take).
    std::shared_ptr<PendingRecordingTranscriber> pendingRecordingTranscriber;

    // What the screens ask about (and request) the microphone, screen,
    // accessibility and the other permissions through: the session's own
    // probes in production, a fake that grants nothing in the demo.
    std::shared_ptr<PermissionsService> permissionsService;

    // Loads a model just installed by the prerequisite windows or the
    // prefetch below ahead of use; does nothing in the demo.
    std::function<void(const PrewarmModelHandle &)> postInstallPrewarm;

    // Installs this machine's streaming model in the background; built idle,
    // started by the onboarding screen, which shows its progress.
    std::shared_ptr<StreamingModelPrefetcher> streamingModelPrefetcher;

    // The update feed, read on the schedule the settings give; none in the
    // demo. Aborted checks are reported through the reporter.
    std::shared_ptr<AppcastUpdateChecker> updateChecker;
    std::shared_ptr<UpdateAbortReporter> updateAbortReporter;
    std::shared_ptr<UpdateCheckScheduler> updateCheckScheduler;

    // `defaults` must outlive the group; the groups given are kept alive by
    // the factory.
    static LifecycleServices build(UserDefaults &defaults, const PersistenceServices &persistence,
                                   const RecordingServices &recording, const TranscriptionServices &transcription,
                                   const AIServices &ai, const IntegrationsServices &integrations,
                                   const DiagnosticsServices &diagnostics);

    // The paste service and text inserter every pipeline delivers dictated
    // text through (a fake paste service in the demo).
    void addTextDelivery(UserDefaults &defaults, bool demo);
    // Adds the meeting and dictation services over the groups built before
    // (fakes when `transcription.isDemo`). `defaults` must outlive the group.
    void addMeetingsAndDictation(UserDefaults &defaults, const PersistenceServices &persistence,
                                 const RecordingServices &recording, const TranscriptionServices &transcription,
                                 const AIServices &ai);
    // Adds the update check over the AI group's HTTP session (production only).
    void addUpdates(UserDefaults &defaults, const AIServices &ai, const DiagnosticsServices &diagnostics);
};

} // namespace Corvane
