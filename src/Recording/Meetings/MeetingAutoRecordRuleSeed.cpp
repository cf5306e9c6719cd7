/*
 * Gives a new user a starting set of auto-record rules, at most once per stored sentinel. It
 * passes two gates, the sentinel and a count of application rules already stored, then probes the
 * targets one after another, inserts a row for each hit and saves them together. Analytics and the
 * sentinel come after the save, so a failed save leaves neither behind. The references passed in
 * must outlive the task, which suspends at each probe.
 */
#include "Recording/Meetings/MeetingAutoRecordRuleSeed.h"

#include "Models/MeetingAutoRecordRule.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Recording/Meetings/ApplicationInstallationProbing.h"
#include "Recording/Meetings/MeetingsSettings.h"

#include <QUuid>

#include <memory>
#include <vector>

namespace Corvane::MeetingAutoRecordRuleSeed {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("MeetingAutoRecordRuleSeed"));
    return logger;
}

} // namespace

QCoro::Task<void> seedIfNeeded(ModelContext &context, ApplicationInstallationProbing &probe, UserDefaults &defaults,
                               AnalyticsClient &analytics, QList<QString> targetBundleIDs, PlatformLookup platform)
{
    // The cheapest test comes first: once the sentinel is set, neither the store nor the probe is
    // touched.
    if (defaults.value(MeetingsSettings::autoRecordSeedDidRun)) {
        log().debug(u"MeetingAutoRecordRule seed skipped \u2014 sentinel already true.");
        co_return;
    }

    qint64 appRules = 0;
    try {
        FetchDescriptor<MeetingAutoRecordRule> descriptor;
        // Only rules tied to an application count. A rule without a bundle id does not keep the
        // seed from running.
        descriptor.predicate = MeetingAutoRecordRule::Keys::bundleID != std::nullopt;
        appRules = context.fetchCount(descriptor);
    } catch (const std::exception &error) {
        log().error(u"MeetingAutoRecordRule seed precheck fetch failed: %1 (will retry next launch)",
                    pub(QString::fromUtf8(error.what())));
        co_return;
    }
    if (appRules > 0) {
        log().info(u"MeetingAutoRecordRule seed short-circuited \u2014 %1 app rule row(s) already present.",
                   pub(appRules));
        // Setting the sentinel here means that a user who later deletes these rules does not get
        // seeded ones in their place.
        defaults.setValue(MeetingsSettings::autoRecordSeedDidRun, true);
        co_return;
    }

    QStringList seeded;
    std::vector<std::shared_ptr<MeetingAutoRecordRule>> rows;
    for (const QString &bundleID : targetBundleIDs) {
        auto probing = probe.isInstalled(bundleID);
        const bool installed = co_await std::move(probing);
        if (!installed) {
            log().debug(u"Skipping %1 \u2014 not installed.", pub(bundleID));
            continue;
        }
        // An empty lookup function is treated like an unknown id: the target is logged and
        // skipped, and the others go on.
        const auto key = platform ? platform(bundleID) : std::nullopt;
        if (!key) {
            log().error(u"Bundle ID %1 has no platform tag \u2014 skipping.", pub(bundleID));
            continue;
        }
        auto row = MeetingAutoRecordRule::make(QUuid::createUuid(), std::nullopt, bundleID, true, false, std::nullopt);
        context.insert(row);
        // The rows are kept beside the context so that a refused save can take out exactly these
        // and nothing else that is pending there.
        rows.push_back(std::move(row));
        // Collects platform keys, not bundle ids, for the log and the analytics. Two installed
        // targets of one platform therefore list its key twice and send two events.
        seeded.append(*key);
    }

    if (seeded.isEmpty()) {
        log().info(u"MeetingAutoRecordRule seed \u2014 no target platforms installed; nothing to insert.");
        // This is also reached when targets are installed but none has a platform key. An
        // application installed later is not seeded, since the sentinel is now set.
        defaults.setValue(MeetingsSettings::autoRecordSeedDidRun, true);
        co_return;
    }
    try {
        // One save covers all the rows, so there is a single outcome to roll back or to report.
        context.save();
    } catch (const std::exception &error) {
        // Taken back out so no later save of the shared context stores them
        // behind the seed's back; the next launch seeds again.
        for (const auto &row : rows)
            context.deleteModel(row);
        log().error(u"MeetingAutoRecordRule seed save failed: %1 (will retry next launch)",
                    pub(QString::fromUtf8(error.what())));
        co_return;
    }
    log().info(u"MeetingAutoRecordRule seed inserted %1 row(s) for platforms: %2", pub(qint64(seeded.size())),
               pub(seeded.join(QStringLiteral(", "))));
    for (const QString &key : seeded)
        analytics.capture(QStringLiteral("auto_record_seeded"), {{QStringLiteral("platform"), key}});
    defaults.setValue(MeetingsSettings::autoRecordSeedDidRun, true);
}

} // namespace Corvane::MeetingAutoRecordRuleSeed
