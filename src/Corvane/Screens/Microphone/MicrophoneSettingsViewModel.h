#pragma once

// The microphone pane of the settings: whether the app may use the
// microphone (with the request and the way to the system's settings), the
// choice of input device ("audio.inputDevice", through the input-device
// picker over a catalog of the pane's own) and the live level of the chosen
// device, so the user sees the microphone hears them. The pane never records:
// the level is measured and dropped.
//
// The status starts not determined and is read once when the pane opens and
// after a request. restartRequired is not expected here; it is drawn like
// denied and logged. Without an audio server (the demo) the picker offers
// only the system default and there is no level.

#include "Corvane/Screens/Microphone/InputDevicePickerViewModel.h"
#include "Permissions/PermissionKind.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Corvane {

class AudioDeviceCatalog;
class InputLevelMeter;
class PermissionsService;
class PulseContext;
class UserDefaults;

class MicrophoneSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app")
    Q_PROPERTY(Status status READ status NOTIFY statusChanged FINAL)
    Q_PROPERTY(Corvane::InputDevicePickerViewModel *picker READ picker CONSTANT FINAL)
    // 0 (silence) to 1 (full scale), about 20 times a second.
    Q_PROPERTY(double level READ level NOTIFY levelChanged FINAL)
    // Whether the chosen device is being measured (false while connecting,
    // without an audio server, or for a device that is not connected).
    Q_PROPERTY(bool levelActive READ isLevelActive NOTIFY levelActiveChanged FINAL)

public:
    enum Status { NotDetermined, Granted, Denied, RestartRequired };
    Q_ENUM(Status)

    // `pulse` may be null (no audio server in this container).
    MicrophoneSettingsViewModel(PermissionsService &permissions, std::shared_ptr<PulseContext> pulse,
                                UserDefaults &defaults, QObject *parent = nullptr);
    ~MicrophoneSettingsViewModel() override;

    Status status() const { return m_status; }
    InputDevicePickerViewModel *picker() const { return m_picker.get(); }
    double level() const;
    bool isLevelActive() const;

    Q_INVOKABLE void refreshStatus();
    Q_INVOKABLE void requestPermission();
    Q_INVOKABLE void openSystemSettings();

    static Status statusOf(PermissionStatus status);

Q_SIGNALS:
    void statusChanged();
    void levelChanged();
    void levelActiveChanged();

private:
    void setStatus(PermissionStatus status);
    void measureSelection();

    PermissionsService &m_permissions;
    UserDefaults &m_defaults;
    Logger m_log;
    std::unique_ptr<AudioDeviceCatalog> m_catalog;
    std::unique_ptr<InputDevicePickerViewModel> m_picker;
    std::unique_ptr<InputLevelMeter> m_meter;
    Status m_status = NotDetermined;
};

} // namespace Corvane
