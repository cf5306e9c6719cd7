#pragma once

// The one way into quick dictate (the tray's "Quick Dictate"). It first
// captures the window quick dictate will paste into — before any window of
// ours is shown or activated — and never takes one of our own windows as the
// target (that counts as no target). Then it checks the microphone (asking
// when nobody has answered yet) and asks the shell to open the quick-dictate
// window, which takes the captured target once. A microphone that is
// refused still opens the editor, where text can be typed and pasted; a
// missing live preview shows as the editor's banner. Main thread.

#include "Integrations/TextDelivery/DictationTarget.h"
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
class PermissionsService;

class QuickDictateLauncher final : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        AppEventBus &eventBus;
        PermissionsService &permissions;
        std::shared_ptr<AnalyticsClient> analytics; // may be null
        // The window active now (FrontmostTarget::capture in the app).
        std::function<DictationTarget()> captureTarget;
        // Our own process: never a target.
        qint32 ownPid = 0;
    };

    explicit QuickDictateLauncher(Services services, QObject *parent = nullptr);
    ~QuickDictateLauncher() override;

    QCoro::Task<void> openQuickDictate();
    // The target the last openQuickDictate() captured, handed over once
    // (none afterwards, and none when it was our own window).
    DictationTarget takeTarget();

private:
    void capture(const QString &event, const AnalyticsProperties &properties = {});

    Services m_services;
    std::optional<DictationTarget> m_pendingTarget;
    Logger m_log;
};

} // namespace Corvane
