#pragma once

// The wizard's permissions page: whether keyboard listening (the dictation
// key heard everywhere) and the microphone are allowed, each kept current
// while the page is shown (on arrival, when the application becomes active
// again, after any settings write) and each with its request. Asking for
// keyboard listening marks "dictation.inputMonitoringPromptShown"; a request
// that does not end granted opens where it is granted (for the microphone
// only from the second refusal on). Keyboard listening found or made granted
// is reported once per showing, every refused request each time. The page
// never holds the user back. Main thread.

#include "Permissions/PermissionKind.h"
#include "Platform/Logging/Logger.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class AnalyticsClient;
class PermissionsService;
class UserDefaults;

class DictationPermissionsStep : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the dictation setup wizard")
    Q_PROPERTY(bool inputMonitoringGranted READ isInputMonitoringGranted NOTIFY statusesChanged FINAL)
    Q_PROPERTY(bool microphoneGranted READ isMicrophoneGranted NOTIFY statusesChanged FINAL)

public:

    DictationPermissionsStep(UserDefaults &defaults, PermissionsService *permissions, AnalyticsClient *analytics,
                             QObject *parent = nullptr);

    PermissionStatus inputMonitoringStatus() const { return m_inputMonitoring; }
    PermissionStatus microphoneStatus() const { return m_microphone; }
    bool isInputMonitoringGranted() const { return m_inputMonitoring == PermissionStatus::granted; }
    bool isMicrophoneGranted() const { return m_microphone == PermissionStatus::granted; }

    // The page came on screen (fresh state, first refresh) or left it.
    void appear();
    void disappear();

    Q_INVOKABLE void requestInputMonitoring();
    Q_INVOKABLE void requestMicrophone();
    QCoro::Task<void> refreshStatuses();

Q_SIGNALS:
    void statusesChanged();

private:
    void setStatuses(PermissionStatus inputMonitoring, PermissionStatus microphone);
    void recordInputMonitoringGrant();
    static QCoro::Task<void> refresh(QPointer<DictationPermissionsStep> self, quint64 showing);
    static QCoro::Task<void> askInputMonitoring(QPointer<DictationPermissionsStep> self, quint64 showing);
    static QCoro::Task<void> askMicrophone(QPointer<DictationPermissionsStep> self, quint64 showing);

    UserDefaults &m_defaults;
    PermissionsService *m_permissions;
    AnalyticsClient *m_analytics;
    PermissionStatus m_inputMonitoring = PermissionStatus::notDetermined;
    PermissionStatus m_microphone = PermissionStatus::notDetermined;
    bool m_didCaptureGrant = false;
    bool m_shown = false;
    quint64 m_showing = 0;
    QMetaObject::Connection m_settingsWatch;
    QMetaObject::Connection m_activeWatch;
    Logger m_log;
};

} // namespace Corvane
