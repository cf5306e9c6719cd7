#pragma once

// The one way into live captions. openLiveCaptions() checks the microphone
// permission, whether this host runs the on-device streaming engine and
// whether its streaming model is installed. When all hold it asks the shell
// to open the captions window; otherwise it stores a prerequisite context
// (pendingPrereq) and asks the shell to open the prerequisite window, which
// reads it. It never opens a window itself: it posts AppEvents.
//
// The microphone is reported first (a denied microphone on a host that cannot
// run the engine shows the microphone body). A selector failure (the model
// index cannot be read) opens the captions window directly when the
// microphone allows it; the window then shows the problem itself.
// The engine a selection carries is released: the captions window selects
// its own when it starts. Main thread.

#include "Corvane/AppState/StreamingModelPrereqServices.h"
#include "Corvane/LiveCaptions/LiveCaptionsPrereqContext.h"
#include "Permissions/PermissionKind.h"
#include "Platform/Analytics/AnalyticsValue.h"
#include "Platform/Logging/Logger.h"
#include "Transcription/Selection/StreamingEngineSelection.h"
#include "Transcription/SpeechModels/PrewarmModelHandle.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class AnalyticsClient;
class AppEventBus;
class ErrorAnalytics;
class ModelCatalog;
class ModelDownloader;
class ModelStore;
class PermissionsService;

// What a preflight found.
enum class LiveCaptionsLaunchPreflightState {
    ready,
    needsStreamingModel,
    needsMicPrompt,
    needsMicPermission,
    unsupportedHost
};

class LiveCaptionsLauncher final : public QObject
{
    Q_OBJECT
public:
    using Selector = std::function<QCoro::Task<StreamingEngineSelection>()>;

    struct Services
    {
        Selector selector;
        AppEventBus &eventBus;
        PermissionsService &permissions;
        ModelStore &modelStore;
        ModelDownloader &modelDownloader;
        ModelCatalog &modelCatalog;
        std::shared_ptr<AnalyticsClient> analytics;     // may be null
        std::shared_ptr<ErrorAnalytics> errorAnalytics; // may be null (the demo)
        std::function<void(const PrewarmModelHandle &)> prewarmAfterInstall;
    };

    // What the prerequisite window's view model is built from.
    using PrereqServices = StreamingModelPrereqServices;

    explicit LiveCaptionsLauncher(Services services, QObject *parent = nullptr);
    ~LiveCaptionsLauncher() override;

    const std::optional<LiveCaptionsPrereqContext> &pendingPrereq() const { return m_pendingPrereq; }
    void setPendingPrereq(std::optional<LiveCaptionsPrereqContext> context);
    // The context the prerequisite window shows: the pending one, or
    // unsupportedHost when none is set.
    LiveCaptionsPrereqContext prereqContextToShow() const;

    QCoro::Task<void> openLiveCaptions();
    QCoro::Task<void> preflight();
    QCoro::Task<PermissionStatus> requestMicPermission(QString reason);
    void openPrereqForMicPermission(const QString &reason);
    void openSystemSettingsForMicrophone();
    void openCaptionsAfterInstall(const QString &variantID);
    void dismissPrereq();
    PrereqServices prereqServices();

    static QString describe(LiveCaptionsLaunchPreflightState state, const QString &variantID = {});

Q_SIGNALS:
    void pendingPrereqChanged();

private:
    void capture(const QString &event, const AnalyticsProperties &properties = {});

    Services m_services;
    std::optional<LiveCaptionsPrereqContext> m_pendingPrereq;
    Logger m_log;
};

} // namespace Corvane
