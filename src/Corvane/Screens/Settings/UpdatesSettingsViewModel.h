#pragma once

// The general pane's update checks: a switch for automatic checks and a
// "check now" button, both over the application's update checker. The switch
// mirrors the checker's own flag (the "updates.automaticChecks" setting it
// reads) and follows every change of it, wherever it is made. Without a
// checker (the demo) the switch starts off, changes only itself, and "check
// now" only logs that it has nothing to ask.
//
// What a check the user asked for came to stays on the pane (a newer
// version, up to date, or why the feed gave no answer) until the next one,
// and the pane shows when the feed last answered, whoever asked it.

#include "Corvane/App/UpdateCheckScheduler.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QCoroTask>
#include <QDateTime>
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
    Q_PROPERTY(CheckOutcome checkOutcome READ checkOutcome NOTIFY checkOutcomeChanged FINAL)
    Q_PROPERTY(QString checkMessage READ checkMessage NOTIFY checkOutcomeChanged FINAL)
    Q_PROPERTY(QDateTime lastCheckedAt READ lastCheckedAt NOTIFY lastCheckedAtChanged FINAL)

public:
    // What the last check asked for here came to.
    enum class CheckOutcome { None, Checking, NewerAvailable, UpToDate, Failed };
    Q_ENUM(CheckOutcome)

    using RequestedCheck = UpdateCheckScheduler::RequestedCheck;

    struct Dependencies
    {
        // Where the checker keeps its automatic-checks flag and the time the
        // feed last answered.
        UserDefaults &defaults;
        // Runs one check of the application's checker and says what it came
        // to; empty where there is no checker.
        std::function<QCoro::Task<RequestedCheck>()> checkNow{};
    };

    explicit UpdatesSettingsViewModel(Dependencies dependencies, QObject *parent = nullptr);

    bool automaticallyChecksForUpdates() const { return m_automaticallyChecks; }
    // The switch's write: the checker's flag first, then the switch.
    void setAutomaticallyChecks(bool enabled);
    bool hasUpdater() const { return bool(m_checkNow); }

    CheckOutcome checkOutcome() const { return m_outcome; }
    // The line under the button: the newer version, "up to date", or why the
    // check failed; empty before the first check.
    QString checkMessage() const { return m_message; }
    // Invalid while the feed never answered.
    QDateTime lastCheckedAt() const { return m_lastCheckedAt; }

    // Hands one check to the checker; busy until it has answered.
    Q_INVOKABLE void checkForUpdatesNow();

Q_SIGNALS:
    void automaticallyChecksForUpdatesChanged();
    void checkOutcomeChanged();
    void lastCheckedAtChanged();

private:
    void store(bool enabled);
    void setOutcome(CheckOutcome outcome, const QString &message);
    void showResult(const RequestedCheck &result);
    void readLastCheck(const QString &stored);

    UserDefaults &m_defaults;
    std::function<QCoro::Task<RequestedCheck>()> m_checkNow;
    bool m_automaticallyChecks = false;
    CheckOutcome m_outcome = CheckOutcome::None;
    QString m_message;
    QDateTime m_lastCheckedAt;
    Logger m_log;
};

} // namespace Corvane
