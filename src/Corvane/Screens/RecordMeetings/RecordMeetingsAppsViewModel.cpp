/*
 * Lists the meeting applications with their auto-record switches and writes switch changes to the
 * stored rules. load() joins the detection table, the stored rules and the desktop entries into
 * sorted rows, and publish() hands them to the list model. A change fetches the rules again, edits
 * one, saves, and then patches a copy of the current rows instead of loading everything anew.
 * Failed reads and saves show an error and go back through load(). The screen-recording permission
 * is tracked separately and does not decide which rows appear.
 */
#include "Corvane/Screens/RecordMeetings/RecordMeetingsAppsViewModel.h"

#include "Corvane/Screens/RecordMeetings/MeetingApplicationDirectory.h"
#include "Models/MeetingAutoRecordRule.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/Meetings/MeetingProcessDetector.h"

#include <QCollator>

#include <algorithm>

namespace Corvane {

namespace {

const RoleTable<AppRuleRow> &appRuleRoles()
{
    static const RoleTable<AppRuleRow> table{
        {"bundleID", [](const AppRuleRow &r) { return r.bundleID; }},
        {"displayName", [](const AppRuleRow &r) { return r.displayName; }},
        {"subtitle", [](const AppRuleRow &r) { return r.subtitle; }},
        {"icon", [](const AppRuleRow &r) { return r.icon; }},
        {"ruleEnabled", [](const AppRuleRow &r) { return r.enabled; }},
        {"alwaysRecord", [](const AppRuleRow &r) { return r.alwaysRecord; }},
    };
    return table;
}

// Null when the detection table has no application with this id, so callers check before they look
// for a desktop entry.
const MeetingApplication *applicationOf(const QString &bundleID)
{
    for (const MeetingApplication &application : MeetingProcessDetector::applications()) {
        if (application.bundleID == bundleID)
            return &application;
    }
    return nullptr;
}

} // namespace

// The gate is built from m_services, not from the moved-from parameter, so m_services must stay
// declared before it.
RecordMeetingsAppsViewModel::RecordMeetingsAppsViewModel(Services services, QObject *parent)
    : ViewModel(parent)
    , m_services(std::move(services))
    , m_log(Logger::make(QStringLiteral("RecordMeetingsAppsViewModel")))
    , m_rows(appRuleRoles().names())
    , m_screenRecordingGate(PermissionGateViewModel::Gate::ScreenRecording, m_services.permissions)
{
}

RecordMeetingsAppsViewModel::~RecordMeetingsAppsViewModel() = default;

void RecordMeetingsAppsViewModel::appear()
{
    // The first function captures only the permission service, by reference, and its result is
    // handed to the second. The rows are loaded whatever the status turns out to be.
    run([&permissions = m_services.permissions] { return permissions.status(PermissionKind::screenRecording); },
        [this](PermissionStatus status) {
            applyPermission(status);
            load();
        });
}

void RecordMeetingsAppsViewModel::refreshPermissionStatus()
{
    run([&permissions = m_services.permissions] { return permissions.status(PermissionKind::screenRecording); },
        [this](PermissionStatus status) { applyPermission(status); });
}

void RecordMeetingsAppsViewModel::requestPermission()
{
    run([&permissions = m_services.permissions] { return permissions.request(PermissionKind::screenRecording); },
        [this](PermissionStatus status) { applyPermission(status); });
}

void RecordMeetingsAppsViewModel::applyPermission(PermissionStatus status)
{
    const bool wasGranted = isPermissionGranted();
    m_permission = status;
    // Only a change between granted and not granted is signalled; a change from one ungranted
    // status to another just updates m_permission.
    if (wasGranted != isPermissionGranted())
        Q_EMIT permissionGrantedChanged();
    m_log.debug(u"refreshPermissionStatus -> %1", pub(caseName(status)));
}

std::optional<RecordMeetingsAppsViewModel::RuleMap> RecordMeetingsAppsViewModel::fetchRules()
{
    // An empty result means two different things to callers: an empty map is a store without
    // rules, while nullopt is a failed read. setEnabled() relies on this, as it creates a rule
    // when the map has none.
    try {
        RuleMap map;
        // In the store's order: with one rule per id there is nothing to
        // choose; a store of an older version had its duplicates merged.
        for (auto &rule : MeetingAutoRecordRule::all(m_services.context)) {
            const auto id = rule->bundleID();
            if (!id || id->isEmpty())
                continue;
            // Keeps the first rule of an id and ignores later ones.
            map.try_emplace(*id, std::move(rule));
        }
        // A successful read also unlocks the switches after an earlier failure.
        setRulesReadable(true);
        return map;
    } catch (const std::exception &error) {
        m_log.error(u"Failed to fetch MeetingAutoRecordRule rows: %1", pub(QString::fromUtf8(error.what())));
        setRulesReadable(false);
        //% "The auto-record rules could not be read, so they cannot be changed now."
        showError(QT_TRID_NOOP("settings.recordMeetings.apps.error.fetch"));
        return std::nullopt;
    }
}

void RecordMeetingsAppsViewModel::load()
{
    const auto rules = fetchRules();
    const QStringList &folders = m_services.applicationFolders;
    std::vector<AppRuleRow> rows;
    for (const auto &[bundleID, platform] : MeetingProcessDetector::platformByBundleID()) {
        // Starts with the application id as subtitle, no icon and both switches off. The switches
        // stay off when there is no stored rule or when the rules could not be read.
        AppRuleRow row{bundleID, platform, {}, bundleID, {}, false, false};
        if (rules) {
            if (const auto found = rules->find(bundleID); found != rules->end()) {
                row.enabled = found->second->enabled();
                row.alwaysRecord = found->second->alwaysRecord();
            }
        }
        if (bundleID == MeetingProcessDetector::meetWebBundleID) {
            //% "Google Meet"
            row.displayName = qtTrId("settings.recordMeetings.apps.googleMeet.displayName");
            //% "In a web browser"
            row.subtitle = qtTrId("settings.recordMeetings.apps.googleMeet.subtitle");
            // The icon of the first installed browser, in polling order.
            for (const QString &browser : MeetingProcessDetector::browserBundleIDs()) {
                const MeetingApplication *application = applicationOf(browser);
                if (const auto entry = application ? MeetingApplicationDirectory::find(*application, folders)
                                                   : std::nullopt) {
                    // The first browser with a desktop entry settles the icon, even if that entry
                    // names none.
                    row.icon = entry->icon;
                    break;
                }
            }
        } else if (const MeetingApplication *application = applicationOf(bundleID); const auto entry = application
                       ? MeetingApplicationDirectory::find(*application, folders)
                       : std::nullopt) {
            row.displayName = entry->name;
            row.icon = entry->icon;
        } else {
            // Only the first letter is raised: "example" becomes "Example".
            row.displayName = platform.left(1).toUpper() + platform.mid(1);
        }
        rows.push_back(std::move(row));
    }
    // As a file manager sorts names: by locale, ignoring case, digits by value.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode puts "App 2" before "App 10".
    collator.setNumericMode(true);
    std::stable_sort(rows.begin(), rows.end(), [&collator](const AppRuleRow &a, const AppRuleRow &b) {
        return collator.compare(a.displayName, b.displayName) < 0;
    });
    m_log.debug(u"load -> %1 application row(s)", pub(qint64(rows.size())));
    publish(std::move(rows));
}

void RecordMeetingsAppsViewModel::setEnabled(const QString &bundleID, bool enabled)
{
    auto rules = fetchRules();
    if (!rules) {
        // Nothing is written when the rules cannot be read. Creating a rule now could duplicate
        // one that is already in the store.
        load();
        return;
    }
    // Looking up an unknown id adds a null entry to this local map, which the next step fills with
    // a new rule. Both values of the switch do this, so turning off an application without a rule
    // stores a disabled one.
    auto &rule = (*rules)[bundleID];
    if (!rule) {
        rule = MeetingAutoRecordRule::make(QUuid::createUuid(), std::nullopt, bundleID, false, false, std::nullopt);
        m_services.context.insert(rule);
    }
    rule->setEnabled(enabled);
    rule->setUpdatedAt(m_services.now());
    // Keeps the rule that always-record is never left on in a disabled rule. It has to precede the
    // save so that both switches are stored together.
    if (!enabled)
        rule->setAlwaysRecord(false);
    if (!save("setEnabled"))
        return;
    m_log.debug(u"setEnabled stored: %1 -> %2", pub(bundleID), pub(qint64(enabled ? 1 : 0)));
    // The rows are changed in a copy because publish() compares them with m_appRows. Edited in
    // place, they would equal themselves and the list model would not be updated. The names stay
    // the same, so no new sort is needed.
    std::vector<AppRuleRow> rows = m_appRows;
    for (AppRuleRow &row : rows) {
        if (row.bundleID == bundleID) {
            row.enabled = enabled;
            if (!enabled)
                row.alwaysRecord = false;
            break;
        }
    }
    publish(std::move(rows));
}

void RecordMeetingsAppsViewModel::setAlwaysRecord(const QString &bundleID, bool alwaysRecord)
{
    auto rules = fetchRules();
    if (!rules) {
        load();
        return;
    }
    const auto found = rules->find(bundleID);
    // Unlike setEnabled(), this never creates a rule. The test covers both directions, so turning
    // always-record off for a disabled rule is ignored as well.
    if (found == rules->end() || !found->second->enabled()) {
        m_log.debug(u"setAlwaysRecord ignored — %1 is not enabled", pub(bundleID));
        // The switch that asked shows the stored value again.
        load();
        return;
    }
    found->second->setAlwaysRecord(alwaysRecord);
    found->second->setUpdatedAt(m_services.now());
    if (!save("setAlwaysRecord"))
        return;
    m_log.debug(u"setAlwaysRecord stored: %1 -> %2", pub(bundleID), pub(qint64(alwaysRecord ? 1 : 0)));
    std::vector<AppRuleRow> rows = m_appRows;
    for (AppRuleRow &row : rows) {
        if (row.bundleID == bundleID) {
            row.alwaysRecord = alwaysRecord;
            break;
        }
    }
    publish(std::move(rows));
}

// Returns false after the rollback and a fresh load(), so a caller must stop there: patching the
// rows afterwards would show a change that was not stored.
bool RecordMeetingsAppsViewModel::save(const char *what)
{
    try {
        m_services.context.saveOrRollBack();
        return true;
    } catch (const std::exception &error) {
        m_log.error(u"Failed to persist rule change (%1): %2", pub(QString::fromLatin1(what)),
                    pub(QString::fromUtf8(error.what())));
        //% "The change could not be saved. The rule is as it was."
        showError(QT_TRID_NOOP("settings.recordMeetings.apps.error.save"));
        load();
        return false;
    }
}

void RecordMeetingsAppsViewModel::setRulesReadable(bool readable)
{
    if (readable == m_rulesReadable)
        return;
    m_rulesReadable = readable;
    Q_EMIT rulesReadableChanged();
}

void RecordMeetingsAppsViewModel::publish(std::vector<AppRuleRow> rows)
{
    // Equal rows leave the list model untouched, so a reload that finds nothing new causes no
    // model update.
    if (rows == m_appRows)
        return;
    m_appRows = std::move(rows);
    // The values are read from m_appRows, since the parameter has been moved from. The application
    // id is the key of each row.
    m_rows.setRows(appRuleRoles().rows(m_appRows, [](const AppRuleRow &row) { return row.bundleID; }));
}

} // namespace Corvane

#include "moc_RecordMeetingsAppsViewModel.cpp"
