/*
 * Keeps the state of the update controls (the switch, the outcome line and the time of the last
 * answer) and signals a change only when a value really differs. The switch and the time come from
 * the settings store: the constructor reads each once and subscribes, so later writes arrive
 * through store() and readLastCheck(). A requested check goes through run(), and its answer or
 * exception ends in setOutcome(). Without a checker the constructor returns early, leaving the
 * member defaults and no subscriptions.
 */
#include "Corvane/Screens/Settings/UpdatesSettingsViewModel.h"

#include "Corvane/App/AppSettings.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

namespace {

// The error is optional because a failed result may carry none; the general sentence then ends
// with a fixed explanation instead of the error's message.
QString failureText(const std::optional<UpdateCheckError> &error)
{
    if (error && error->code() == UpdateCheckErrorCode::notConfigured) {
        //% "No update feed is configured, so there is nothing to check."
        return qtTrId("updates.error.notConfigured");
    }
    //% "Could not check for updates: %1"
    return qtTrId("updates.error.checkFailed")
        .arg(error ? error->message() : QStringLiteral("the check ended without an answer."));
}

} // namespace

UpdatesSettingsViewModel::UpdatesSettingsViewModel(Dependencies dependencies, QObject *parent)
    : ViewModel(parent)
    , m_defaults(dependencies.defaults)
    , m_checkNow(std::move(dependencies.checkNow))
    , m_log(Logger::make(QStringLiteral("UpdatesSettings")))
{
    if (!hasUpdater())
        return;
    m_automaticallyChecks = m_defaults.value(AppSettings::updatesAutomaticChecks);
    // Delivered on this object's thread and ended with it; never written back.
    m_defaults.onChange(AppSettings::updatesAutomaticChecks, this, [this](bool enabled) { store(enabled); });
    readLastCheck(m_defaults.value(AppSettings::updatesLastCheckAt));
    m_defaults.onChange(AppSettings::updatesLastCheckAt, this,
                        [this](const QString &stored) { readLastCheck(stored); });
}

void UpdatesSettingsViewModel::setAutomaticallyChecks(bool enabled)
{
    if (hasUpdater())
        m_defaults.setValue(AppSettings::updatesAutomaticChecks, enabled);
    // If the write above has already come back through the subscription, this finds nothing to
    // change. Without a checker it is the only step that moves the switch.
    store(enabled);
    m_log.info(u"automaticallyChecksForUpdates set to %1", pub(enabled ? 1 : 0));
}

void UpdatesSettingsViewModel::checkForUpdatesNow()
{
    if (!hasUpdater()) {
        m_log.error(u"checkForUpdatesNow called on a nil-updater VM (likely preview / .demo() path).");
        return;
    }
    m_log.info(u"Update check handed to the update checker.");
    //% "Checking for updates…"
    setOutcome(CheckOutcome::Checking, qtTrId("updates.checking"));
    // Checking is set before the task starts, so an answer that comes at once is not overwritten
    // by it. An exception is wrapped as unreachable, which sends failureText() to its general
    // sentence and not to the one about a missing feed.
    run(m_checkNow, [this](const RequestedCheck &result) { showResult(result); },
        [this](const std::exception &error) {
            setOutcome(CheckOutcome::Failed,
                       failureText(UpdateCheckError(UpdateCheckErrorCode::unreachable, QString::fromUtf8(error.what()))));
        });
}

void UpdatesSettingsViewModel::showResult(const RequestedCheck &result)
{
    switch (result.outcome) {
    case RequestedCheck::Outcome::newerAvailable: {
        // The release is tested before use; without one the version text is empty.
        const QString version = result.release ? result.release->version.toString() : QString();
        m_log.info(u"Newer version shown: %1", pub(version));
        //% "Corvane %1 is available."
        setOutcome(CheckOutcome::NewerAvailable, qtTrId("updates.newerAvailable").arg(version));
        return;
    }
    case RequestedCheck::Outcome::upToDate:
        m_log.info(u"Up to date shown");
        //% "Corvane is up to date."
        setOutcome(CheckOutcome::UpToDate, qtTrId("updates.upToDate"));
        return;
    case RequestedCheck::Outcome::failed:
        m_log.info(u"Check failure shown");
        setOutcome(CheckOutcome::Failed, failureText(result.error));
        return;
    }
}

void UpdatesSettingsViewModel::setOutcome(CheckOutcome outcome, const QString &message)
{
    // Both parts are compared, since two failures in a row can share the outcome Failed and differ
    // only in their message.
    if (outcome == m_outcome && message == m_message)
        return;
    m_outcome = outcome;
    m_message = message;
    Q_EMIT checkOutcomeChanged();
}

void UpdatesSettingsViewModel::readLastCheck(const QString &stored)
{
    QDateTime at = QDateTime::fromString(stored, Qt::ISODate);
    // Text that is no ISO date, empty text included, becomes the same null value, so going from
    // one unreadable text to another emits nothing.
    if (!at.isValid())
        at = {};
    if (at == m_lastCheckedAt)
        return;
    m_lastCheckedAt = at;
    Q_EMIT lastCheckedAtChanged();
}

void UpdatesSettingsViewModel::store(bool enabled)
{
    if (enabled == m_automaticallyChecks)
        return;
    m_automaticallyChecks = enabled;
    Q_EMIT automaticallyChecksForUpdatesChanged();
}

} // namespace Corvane

#include "moc_UpdatesSettingsViewModel.cpp"
