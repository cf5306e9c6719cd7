#pragma once

// Suggests, once per launch, turning on the automatic export of new
// transcripts. The first "recording finished" event of the launch uses up
// the single chance: the card shows only when the user has neither turned
// automatic export on nor silenced the suggestion for good (both read at that
// moment, not at launch), and hides itself 12 s later. Any later event of the
// same launch shows nothing.
//
// Either button silences it for good (dismiss() stores the flag); the
// open-settings button then runs the host's action, and is offered only when
// the host gave one. The automatic hide stores nothing, so a suggestion that
// merely timed out comes back in a later launch.
//
// observe() replaces any earlier event loop (observe(nullptr) just ends it);
// stop() ends the loop and a pending hide but leaves a shown card shown.
// Destroying the view model ends both. Main thread.

#include "Corvane/AppState/AppEvent.h"
#include "Platform/AsyncChannel.h"
#include "Platform/Logging/Logger.h"
#include "Corvane/Shell/ToastViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

namespace Corvane {

class AppEventBus;
class UserDefaults;

class AutoExportNudgeViewModel : public Corvane::ToastViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings CONSTANT FINAL)

public:
    struct Timing
    {
        std::chrono::milliseconds displayTime{12'000};
    };

    // `defaults` must outlive the view model. `openExportSettings` opens the
    // settings at the export category; empty: no such button.
    explicit AutoExportNudgeViewModel(UserDefaults &defaults, std::function<void()> openExportSettings = {},
                                      QObject *parent = nullptr);
    AutoExportNudgeViewModel(UserDefaults &defaults, std::function<void()> openExportSettings, Timing timing,
                             QObject *parent = nullptr);
    ~AutoExportNudgeViewModel() override;

    bool canOpenSettings() const { return static_cast<bool>(m_openExportSettings); }
    // Whether the launch's single chance is used up.
    bool hasFiredThisLaunch() const { return m_hasFiredThisLaunch; }

    // Reads the bus's events until stop() or another observe(); `bus` must
    // outlive the observation. Null: ends any running loop and starts none.
    void observe(AppEventBus *bus);
    void handle(const AppEvent &event);
    void stop();

    // Both buttons: silence the suggestion for good and hide the card.
    Q_INVOKABLE void dismiss();
    // The open-settings button: dismiss(), then the host's action.
    Q_INVOKABLE void openSettings();

Q_SIGNALS:

private:

    UserDefaults &m_defaults;
    Logger m_log;
    std::function<void()> m_openExportSettings;
    Timing m_timing;
    bool m_hasFiredThisLaunch = false;
    std::optional<CancellationSource> m_observation;
};

} // namespace Corvane
