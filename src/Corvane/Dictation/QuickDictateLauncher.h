#pragma once

// The one way into quick dictate (the tray's "Quick Dictate"). It first
// captures the window quick dictate will paste into — before any window of
// ours is shown or activated — and never takes one of our own windows as the
// target (that counts as no target). Then it checks the microphone (asking
// when nobody has answered yet) and what can preview the dictation. When all
// is in place it asks the shell to open the quick-dictate window, which takes
// the captured target once; otherwise it stores a prerequisite context
// (pendingPrereq) and asks the shell to open the prerequisite window, which
// reads it: a refused microphone, a streaming model to install, a host that
// cannot stream, or a cloud dictation engine (no preview; the user may go on
// without one), or the check itself failing (the speech models could not be
// read: the window says why, and the log has it). It never opens a window
// itself: it posts AppEvents. The microphone is reported first. Main thread.

#include "Corvane/AppState/StreamingModelPrereqServices.h"
#include "Corvane/Dictation/DictationStreamingSelection.h"
#include "Corvane/Dictation/QuickDictatePrereqContext.h"
#include "Integrations/TextDelivery/DictationTarget.h"
#include "Permissions/PermissionKind.h"
#include "Platform/Analytics/AnalyticsValue.h"
#include "Platform/Logging/Logger.h"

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
enum class QuickDictateLaunchPreflightState {
    ready,
    needsStreamingModel,
    cloudPreviewUnavailable,
    needsMicPrompt,
    needsMicPermission,
    unsupportedHost
};

class QuickDictateLauncher final : public QObject
{
    Q_OBJECT
public:
    // An engine it cannot settle on is a fallback selection; it throws only
    // when the speech models cannot be read at all.
    using Selector = std::function<QCoro::Task<DictationStreamingSelection>()>;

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
        // The window active now (FrontmostTarget::capture in the app).
        std::function<DictationTarget()> captureTarget;
        // Our own process: never a target.
        qint32 ownPid = 0;
    };

    explicit QuickDictateLauncher(Services services, QObject *parent = nullptr);
    ~QuickDictateLauncher() override;

    const std::optional<QuickDictatePrereqContext> &pendingPrereq() const { return m_pendingPrereq; }
    void setPendingPrereq(std::optional<QuickDictatePrereqContext> context);
    // The context the prerequisite window shows: the pending one, or
    // unsupportedHost when none is set.
    QuickDictatePrereqContext prereqContextToShow() const;

    QCoro::Task<void> openQuickDictate();
    QCoro::Task<void> preflight();
    QCoro::Task<PermissionStatus> requestMicPermission(QString reason);
    void openPrereqForMicPermission(const QString &reason);
    void openSystemSettingsForMicrophone();
    void openQuickDictateAfterInstall(const QString &variantID);
    void continueWithoutPreview(const QString &engineID);
    void dismissPrereq();
    // What the prerequisite window's view model is built from: callbacks
    // that lead back here and do nothing once the launcher is gone.
    StreamingModelPrereqServices prereqServices();

    // The target the last openQuickDictate() captured, handed over once
    // (none afterwards, and none when it was our own window).
    DictationTarget takeTarget();

    static QString describe(QuickDictateLaunchPreflightState state, const QString &detail = {});

Q_SIGNALS:
    void pendingPrereqChanged();

private:
    void openPrereq(QuickDictatePrereqContext context, const AnalyticsProperties &shown);
    void capture(const QString &event, const AnalyticsProperties &properties = {});

    Services m_services;
    std::optional<QuickDictatePrereqContext> m_pendingPrereq;
    std::optional<DictationTarget> m_pendingTarget;
    Logger m_log;
};

} // namespace Corvane
