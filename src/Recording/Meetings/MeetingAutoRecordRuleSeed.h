#pragma once

// The first-launch seed of auto-record rules: when the user has no
// application rule yet, one enabled (not always-record) rule for each target
// meeting application that is installed, saved at once, with one
// "auto_record_seeded" {"platform": key} event per seeded platform, in target
// order, after the save succeeded.
//
// The marker "meetings.autoRecord.seedDidRun" is set only once the seed has
// nothing left to do: rules seeded and saved, application rules already
// there, or no target installed. A count or save the store refuses is logged,
// the rows are taken back out of the context, and the marker stays unset so
// the next launch tries again. Never throws. Main thread (the main context).

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace Corvane {

class AnalyticsClient;
class ApplicationInstallationProbing;
class ModelContext;
class UserDefaults;

namespace MeetingAutoRecordRuleSeed {

// The platform key of a meeting application's id, else none.
using PlatformLookup = std::function<std::optional<QString>(const QString &bundleID)>;

QCoro::Task<void> seedIfNeeded(ModelContext &context, ApplicationInstallationProbing &probe, UserDefaults &defaults,
                               AnalyticsClient &analytics, QList<QString> targetBundleIDs, PlatformLookup platform);

} // namespace MeetingAutoRecordRuleSeed

} // namespace Corvane
