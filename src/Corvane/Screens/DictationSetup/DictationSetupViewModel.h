#pragma once

// The dictation setup wizard: four steps in order (welcome, permissions,
// dictation key, try it out), moved through one neighbour at a time with
// Back and Next, ended with Finish on the last step or Close on any. Every
// change of step allows Next again; a step that must hold the user back
// takes it away (the key step without a usable key, the practice page until
// three attempts count). The practice runtime is made when the practice page
// first needs it and lives as long as the wizard (made again when the key
// changed in between).
//
// The application's hotkey dictation is paused while the wizard listens to
// keys itself and is always given back when the wizard ends, however it
// ends (Finish, Close, or the window going away). Finishing and closing
// write nothing: each step stores what the user chose as they go. Main
// thread.

#include "Corvane/Dictation/DictationStreamingSelection.h"
#include "Corvane/Screens/DictationSetup/DictationHotkeyPause.h"
#include "Corvane/Screens/DictationSetup/DictationKeyStep.h"
#include "Corvane/Screens/DictationSetup/DictationPermissionsStep.h"
#include "Corvane/Screens/DictationSetup/DictationTryItOutStep.h"
#include "Corvane/Screens/DictationSetup/TryItOutRuntime.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace Corvane {

class AnalyticsClient;
class HotkeyService;
class PermissionsService;
class ScreenNavigator;
class StreamingTranscriptionEngine;
class UserDefaults;

class DictationSetupViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    Q_PROPERTY(Step step READ step NOTIFY stepChanged FINAL)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT FINAL)
    Q_PROPERTY(bool canAdvance READ canAdvance NOTIFY canAdvanceChanged FINAL)
    // The wizard has ended; its window closes.
    Q_PROPERTY(bool dismissed READ isDismissed NOTIFY dismissedChanged FINAL)
    Q_PROPERTY(Corvane::DictationPermissionsStep *permissions READ permissions CONSTANT FINAL)
    Q_PROPERTY(Corvane::DictationKeyStep *keyStep READ keyStep CONSTANT FINAL)
    Q_PROPERTY(Corvane::DictationTryItOutStep *tryItOut READ tryItOut CONSTANT FINAL)
    // The practice runtime, once made (the practice pane follows it).
    Q_PROPERTY(Corvane::TryItOutRuntime *runtime READ runtime NOTIFY runtimeChanged FINAL)

public:
    enum class Step { Welcome, Permissions, DictationKey, TryItOut };
    Q_ENUM(Step)

    struct Services
    {
        UserDefaults &defaults;
        PermissionsService *permissions = nullptr;
        AnalyticsClient *analytics = nullptr;
        // Opens the settings panes from the practice page; may be null.
        ScreenNavigator *navigator = nullptr;
        // The application's hotkey dictation (empty: nothing to pause).
        DictationHotkeyPause::Dictation dictation{};
        // A fresh key watcher for practice (empty: practice cannot hear keys).
        std::function<std::shared_ptr<HotkeyService>()> makeHotkeyService{};
        // What would preview dictation live here (empty: nothing can).
        std::function<QCoro::Task<DictationStreamingSelection>()> selectStreaming{};
    };

    explicit DictationSetupViewModel(Services services, QObject *parent = nullptr);
    ~DictationSetupViewModel() override;

    Step step() const { return m_step; }
    static int stepCount() { return 4; }
    bool canAdvance() const { return m_canAdvance; }
    bool isDismissed() const { return m_dismissed; }
    DictationPermissionsStep *permissions() const { return m_permissionsStep; }
    DictationKeyStep *keyStep() const { return m_keyStep; }
    DictationTryItOutStep *tryItOut() const { return m_tryItOutStep; }
    TryItOutRuntime *runtime() const { return m_runtime; }
    const DictationHotkeyPause &hotkeyPause() const { return m_pause; }

    // The view calls it once it is on screen: the first step appears.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void next();
    Q_INVOKABLE void back();
    // On the last step only, and only while it allows it.
    Q_INVOKABLE void finish();
    Q_INVOKABLE void close();

    // The runtime for the practice page, made on first use.
    TryItOutRuntime *ensureRuntime();

Q_SIGNALS:
    void stepChanged();
    void canAdvanceChanged();
    void dismissedChanged();
    void runtimeChanged();

private:
    void setCanAdvance(bool canAdvance);
    void goTo(Step step);
    void showStep(Step step);
    void leaveStep(Step step);
    void dismiss();
    void openSettings(const QString &category);

    Services m_services;
    DictationHotkeyPause m_pause;
    DictationPermissionsStep *m_permissionsStep;
    DictationKeyStep *m_keyStep;
    DictationTryItOutStep *m_tryItOutStep;
    TryItOutRuntime *m_runtime = nullptr;
    Step m_step = Step::Welcome;
    bool m_canAdvance = true;
    bool m_dismissed = false;
    bool m_appeared = false;
};

} // namespace Corvane
