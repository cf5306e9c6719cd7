#pragma once

// The general pane's update checks: a switch for automatic checks and a
// "check now" button, both over the application's update checker. The switch
// mirrors the checker's own flag (the "updates.automaticChecks" setting it
// reads) and follows every change of it, wherever it is made. Without a
// checker (the demo) the switch starts off, changes only itself, and "check
// now" only logs that it has nothing to ask.

#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Corvane {

class UserDefaults;

class UpdatesSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates WRITE setAutomaticallyChecks NOTIFY
                   automaticallyChecksForUpdatesChanged FINAL)
    Q_PROPERTY(bool hasUpdater READ hasUpdater CONSTANT FINAL)

public:
    struct Dependencies
    {
        // Where the checker keeps its automatic-checks flag.
        UserDefaults &defaults;
        // Runs one check of the application's checker, which tells the
        // outcome itself; empty where there is no checker.
        std::function<QCoro::Task<void>()> checkNow{};
    };

    explicit UpdatesSettingsViewModel(Dependencies dependencies, QObject *parent = nullptr);

    bool automaticallyChecksForUpdates() const { return m_automaticallyChecks; }
    // The switch's write: the checker's flag first, then the switch.
    void setAutomaticallyChecks(bool enabled);
    bool hasUpdater() const { return bool(m_checkNow); }

    // Hands one check to the checker, which tells its outcome itself; busy
    // until it has answered.
    Q_INVOKABLE void checkForUpdatesNow();

Q_SIGNALS:
    void automaticallyChecksForUpdatesChanged();

private:
    void store(bool enabled);

    UserDefaults &m_defaults;
    std::function<QCoro::Task<void>()> m_checkNow;
    bool m_automaticallyChecks = false;
    Logger m_log;
};

} // namespace Corvane
