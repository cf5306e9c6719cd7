#pragma once

// The first-run walk-through: what this machine offers the app (an audio
// server with a microphone, a monitor source to record what the speakers
// play, the accessibility bus, an X11 display for keyboard shortcuts), then
// a speech model. There is no permission prompt to answer here: a step is
// satisfied when the capability is there, and a missing one says what to
// install or start. When the two audio steps are satisfied the walk-through
// goes on to the model step by itself; otherwise the user checks again or
// continues without them. The model step is the model picker over `models`;
// finish() (after the first install, or when the user skips the model)
// records the walk-through as completed, which shows the main interface.
//
// steps: one row per capability with the roles "key", "title", "hint" (what
// to do when missing), "satisfied" and "required". Main thread; the probes
// block, so they run on a worker thread.

#include "Corvane/Screens/Models/LocalModelsViewModel.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Corvane {

class UserDefaults;

class OnboardingViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(Corvane::RowListModel *steps READ steps CONSTANT FINAL)
    Q_PROPERTY(Stage stage READ stage NOTIFY stageChanged FINAL)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged FINAL)
    Q_PROPERTY(Corvane::LocalModelsViewModel *models READ models CONSTANT FINAL)

public:
    enum class Stage { Checking, Capabilities, Model };
    Q_ENUM(Stage)

    struct Capabilities
    {
        bool microphone = false;
        bool systemAudio = false;
        bool accessibility = false;
        bool x11Input = false;
        bool operator==(const Capabilities &) const = default;
    };
    // Blocking; called on a worker thread.
    using Probe = std::function<Capabilities()>;
    static Capabilities probeMachine();

    OnboardingViewModel(UserDefaults &defaults, LocalModelsViewModel::Services models, Probe probe,
                        QObject *parent = nullptr);

    RowListModel *steps() { return &m_steps; }
    Stage stage() const { return m_stage; }
    bool isChecking() const { return m_isChecking; }
    LocalModelsViewModel *models() { return &m_models; }
    const Capabilities &capabilities() const { return m_capabilities; }

    // Probes the machine again; ignored while a check runs.
    Q_INVOKABLE void recheck();
    // On to the model step with whatever is missing.
    Q_INVOKABLE void continueToModel();
    // The walk-through is over: the main interface from now on.
    Q_INVOKABLE void finish();

Q_SIGNALS:
    void stageChanged();
    void isCheckingChanged();
    // After each check has been applied (for tests).
    void checked();

private:
    void apply(const Capabilities &capabilities);
    void setStage(Stage stage);

    UserDefaults &m_defaults;
    Probe m_probe;
    RowListModel m_steps;
    LocalModelsViewModel m_models;
    Capabilities m_capabilities;
    Stage m_stage = Stage::Checking;
    bool m_isChecking = false;
};

} // namespace Corvane
