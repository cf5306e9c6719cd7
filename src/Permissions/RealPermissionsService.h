#pragma once

#include "Permissions/PermissionsService.h"
#include "Platform/SettingKey.h"
#include "Platform/Broadcast.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace Corvane {

class ActiveWindowWatcher;
class UserDefaults;

// Permissions from what this session actually offers. There is no privacy
// prompt on this desktop, so each status is a probe:
//   microphone       the audio server answers and has a real input;
//   screenRecording  not determined until first requested (the
//                    PermissionsSettings marker), then whether the default output's monitor can be opened;
//   contacts, calendar   the contact / calendar folder configured in
//                    PermissionsSettings is readable (none: not determined);
//   accessibility    the accessibility bus is enabled (requesting enables it);
//   inputMonitoring  an X11 display with the RECORD and XTEST extensions.
// Never reports restartRequired. Main thread; probes run on a worker thread.
class RealPermissionsService final : public QObject, public PermissionsService
{
    Q_OBJECT

public:
    // What the service does to the desktop; tests replace these.
    struct Desktop
    {
        // Opens a location with the desktop's default handler; false when it cannot.
        std::function<bool(const QUrl &)> open;
        // Starts a new instance of this application; throws PermissionsError
        // (relaunchFailed) when it cannot.
        std::function<void()> launchNewInstance;
        // Ends this instance.
        std::function<void()> quit;

        static Desktop system();
    };

    RealPermissionsService(UserDefaults &defaults, Desktop desktop, QObject *parent = nullptr);
    ~RealPermissionsService() override;

    QCoro::Task<PermissionStatus> status(PermissionKind kind) override;
    QCoro::Task<PermissionStatus> request(PermissionKind kind) override;
    void openSystemSettings(PermissionKind kind) override;
    void quitAndReopen() override;
    AsyncChannel<bool> accessibilityTrustChanges() override;

    // The help installed with the program that explains how to make each
    // capability available here (a section per kind, its case name as the
    // anchor), opened with the desktop's default handler; invalid when the
    // page is not installed.
    static QUrl settingsLocation(PermissionKind kind);
    // The page itself; empty when it is not installed.
    static QString helpPage();

    // Synchronous checks for the service container. There is no prompt to
    // show: `prompt` true asks the accessibility bus to enable itself.
    static PermissionStatus accessibilityStatus(bool prompt);
    static PermissionStatus inputMonitoringStatus(bool prompt);

private Q_SLOTS:
    void onAccessibilityPropertiesChanged(const QString &interfaceName, const QVariantMap &changed,
                                          const QStringList &invalidated);

private:
    QCoro::Task<PermissionStatus> readScreenRecordingStatus();
    PermissionStatus folderStatus(const SettingKey<QString> &key) const;
    void publishTrust();

    UserDefaults &m_defaults;
    Desktop m_desktop;
    Broadcast<bool> m_trust;
    std::unique_ptr<ActiveWindowWatcher> m_activeWindow;
    bool m_watching = false;
};

} // namespace Corvane
