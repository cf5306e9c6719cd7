/*
 * Lists the calendars the hook finds, joins each with its stored auto-record rule and writes
 * switch changes back. Once the permission is granted, reload asks the hook for calendars, reads
 * the rules, joins and sorts both, and hands the rows to publish, the one place where this class
 * changes the rows and the list model. A switch change runs the other way: the rules are read
 * afresh, the rule is altered and saved, and only then is the row updated. A failed rule read or
 * save shows an error, and after a failed save the rows are built again from the stored rules.
 */
#include "Corvane/Screens/RecordMeetings/RecordMeetingsCalendarsViewModel.h"

#include "Models/MeetingAutoRecordRule.h"
#include "Permissions/PermissionsService.h"
#include "Permissions/PermissionsSettings.h"
#include "Platform/UserDefaults.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/Meetings/MeetingDetectors.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Corvane {

namespace {

const RoleTable<CalendarRuleRow> &calendarRuleRoles()
{
    static const RoleTable<CalendarRuleRow> table{
        {"calendarID", [](const CalendarRuleRow &r) { return r.summary.id; }},
        {"title", [](const CalendarRuleRow &r) { return r.summary.title; }},
        {"sourceTitle", [](const CalendarRuleRow &r) { return r.summary.sourceTitle; }},
        {"colorHex", [](const CalendarRuleRow &r) { return r.summary.colorHex.value_or(QString()); }},
        {"ruleEnabled", [](const CalendarRuleRow &r) { return r.enabled; }},
        {"alwaysRecord", [](const CalendarRuleRow &r) { return r.alwaysRecord; }},
    };
    return table;
}

// As a file manager sorts names: by locale, ignoring case, and runs of digits
// by their value ("Team 2" before "Team 10"), also where the collator has no
// numeric mode.
int compareNames(const QCollator &collator, const QString &a, const QString &b)
{
    // Walks both names in step, one run at a time, a run being a stretch of digits or of
    // non-digits. For "Team 2" and "Team 10" the runs "Team " tie, then 2 has fewer digits than
    // 10, so the result is -1.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = a.at(i).isDigit();
        const bool digitB = b.at(j).isDigit();
        qsizetype endA = i;
        while (endA < a.size() && a.at(endA).isDigit() == digitA)
            ++endA;
        qsizetype endB = j;
        while (endB < b.size() && b.at(endB).isDigit() == digitB)
            ++endB;
        const QStringView runA = QStringView(a).mid(i, endA - i);
        const QStringView runB = QStringView(b).mid(j, endB - j);
        int order = 0;
        if (digitA && digitB) {
            // By value: fewer significant digits first, then digit by digit.
            auto significant = [](QStringView run) {
                // Stops at one digit, so "000" becomes "0" and not an empty run; "007" and "7"
                // both become "7" and tie.
                while (run.size() > 1 && run.front() == u'0')
                    run = run.mid(1);
                return run;
            };
            const QStringView valueA = significant(runA);
            const QStringView valueB = significant(runB);
            // With leading zeros gone a longer run is a larger number, so nothing is converted to
            // an integer and long runs cannot overflow.
            order = valueA.size() != valueB.size() ? (valueA.size() < valueB.size() ? -1 : 1)
                                                   : valueA.compare(valueB);
        } else {
            order = collator.compare(runA, runB);
        }
        if (order != 0)
            return order;
        i = endA;
        j = endB;
    }
    // At least one name is used up here, and the one with text left sorts later: "A1" against
    // "A1b" gives 0 - 1 = -1. Two names used up together give 0.
    return (a.size() - i > 0) - (b.size() - j > 0);
}

} // namespace

RecordMeetingsCalendarsViewModel::RecordMeetingsCalendarsViewModel(Services services, QObject *parent)
    : ViewModel(parent)
    , m_services(std::move(services))
    , m_log(Logger::make(QStringLiteral("RecordMeetingsCalendarsViewModel")))
    , m_rows(calendarRuleRoles().names())
{
    if (UserDefaults *defaults = m_services.defaults) {
        m_calendarFolder = defaults->value(PermissionsSettings::calendarFolder);
        defaults->onChange(PermissionsSettings::calendarFolder, this,
                           [this](const QString &folder) { showFolder(folder); });
    }
}

RecordMeetingsCalendarsViewModel::~RecordMeetingsCalendarsViewModel() = default;

void RecordMeetingsCalendarsViewModel::appear()
{
    run([&permissions = m_services.permissions] { return permissions.status(PermissionKind::calendar); },
        [this](PermissionStatus status) { applyPermission(status, true); });
}

void RecordMeetingsCalendarsViewModel::chooseCalendarFolder(const QUrl &folder)
{
    if (!m_services.defaults)
        return;
    const QString path = folder.isLocalFile() ? QFileInfo(folder.toLocalFile()).absoluteFilePath() : QString();
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        m_log.error(u"Calendar folder refused (not a local folder): %1", priv(folder.toString()));
        //% "Choose a folder on this computer that holds your calendars."
        showError(QT_TRID_NOOP("settings.recordMeetings.calendars.error.folder"));
        return;
    }
    clearError();
    // m_calendarFolder is not set here: the change handler from the constructor passes the stored
    // folder to showFolder. cleanPath drops redundant parts, so "/a/b/../c/" is stored as "/a/c".
    m_services.defaults->setValue(PermissionsSettings::calendarFolder, QDir::cleanPath(path));
    m_log.debug(u"calendar folder chosen");
    // The folder is the access: reading it again decides what is listed.
    requestPermission();
}

void RecordMeetingsCalendarsViewModel::showFolder(const QString &folder)
{
    if (folder == m_calendarFolder)
        return;
    m_calendarFolder = folder;
    Q_EMIT calendarFolderChanged();
}

void RecordMeetingsCalendarsViewModel::requestPermission()
{
    run([&permissions = m_services.permissions] { return permissions.request(PermissionKind::calendar); },
        [this](PermissionStatus status) { applyPermission(status, true); });
}

// The signal depends on a change but the load does not: a permission that was granted before still
// reloads, which is how a newly chosen folder gets listed.
void RecordMeetingsCalendarsViewModel::applyPermission(PermissionStatus status, bool loadWhenGranted)
{
    const bool changed = status != m_permission;
    m_permission = status;
    m_log.debug(u"calendar permission -> %1", pub(caseName(status)));
    if (changed)
        Q_EMIT permissionChanged();
    if (loadWhenGranted && isPermissionGranted())
        reload();
}

// Returns no value when the read fails and an empty map when no rules are stored. Callers must
// keep the two apart: setEnabled would otherwise insert a new rule for a calendar that may already
// have one.
std::optional<RecordMeetingsCalendarsViewModel::RuleMap> RecordMeetingsCalendarsViewModel::fetchRules()
{
    try {
        RuleMap map;
        // With one rule per calendar id (the store refuses a second) there is
        // nothing to choose between.
        for (auto &rule : MeetingAutoRecordRule::all(m_services.context)) {
            const auto id = rule->calendarID();
            if (!id || id->isEmpty())
                continue;
            map.try_emplace(*id, std::move(rule));
        }
        setRulesReadable(true);
        return map;
    } catch (const std::exception &error) {
        m_log.error(u"Failed to fetch MeetingAutoRecordRule rows: %1", pub(QString::fromUtf8(error.what())));
        setRulesReadable(false);
        //% "The calendar rules could not be read, so they cannot be changed now."
        showError(QT_TRID_NOOP("settings.recordMeetings.calendars.error.fetch"));
        return std::nullopt;
    }
}

// The calendars decide which rows exist: one without a rule is listed switched off, and a rule
// whose calendar is not in the list gets no row.
std::vector<CalendarRuleRow> RecordMeetingsCalendarsViewModel::joined(const QList<CalendarSummary> &calendars,
                                                                      const RuleMap &rules)
{
    std::vector<CalendarRuleRow> rows;
    for (const CalendarSummary &calendar : calendars) {
        CalendarRuleRow row{calendar, false, false};
        if (const auto found = rules.find(calendar.id); found != rules.end()) {
            row.enabled = found->second->enabled();
            // A stored always-record flag counts only while the rule is enabled, so no row built
            // here has it on alone.
            row.alwaysRecord = row.enabled && found->second->alwaysRecord();
        }
        rows.push_back(std::move(row));
    }
    // By account first (calendars without one first), then by title.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so calendars with equal account and title keep their order from `calendars`. An
    // empty account against "Home" compares as 0 - 1 = -1 and so comes first.
    std::stable_sort(rows.begin(), rows.end(), [&collator](const CalendarRuleRow &a, const CalendarRuleRow &b) {
        if (const int bySource = compareNames(collator, a.summary.sourceTitle, b.summary.sourceTitle); bySource != 0)
            return bySource < 0;
        return compareNames(collator, a.summary.title, b.summary.title) < 0;
    });
    return rows;
}

// The rules are read in the continuation, once the calendars have arrived, so the join uses the
// rules as stored at that moment.
void RecordMeetingsCalendarsViewModel::reload()
{
    run([&hook = m_services.hook] { return hook.availableCalendars(); },
        [this](QList<CalendarSummary> calendars) {
            const auto rules = fetchRules();
            publish(joined(calendars, rules.value_or(RuleMap{})));
            m_log.debug(u"reload -> %1 calendar row(s)", pub(qint64(m_calendarRows.size())));
        });
}

void RecordMeetingsCalendarsViewModel::setEnabled(const QString &calendarID, bool enabled)
{
    if (calendarID.isEmpty())
        return;
    auto rules = fetchRules();
    if (!rules)
        return;
    // The index operator adds an empty pointer for an unknown id, which the test below turns into
    // a new rule. Switching off a calendar that had no rule therefore stores one too.
    auto &rule = (*rules)[calendarID];
    if (!rule) {
        rule = MeetingAutoRecordRule::make(QUuid::createUuid(), calendarID, std::nullopt, false, false, std::nullopt);
        m_services.context.insert(rule);
    }
    rule->setEnabled(enabled);
    rule->setUpdatedAt(m_services.now());
    if (!enabled)
        rule->setAlwaysRecord(false);
    // The row and the hook follow only a successful save; on failure save has already shown the
    // error and rebuilt the rows.
    if (!save("setEnabled"))
        return;
    m_log.debug(u"setEnabled stored: calendar %1 -> %2", pub(calendarID), pub(enabled ? 1 : 0));
    updateRow(calendarID, [enabled](CalendarRuleRow &row) {
        row.enabled = enabled;
        if (!enabled)
            row.alwaysRecord = false;
    });
    syncHook();
}

void RecordMeetingsCalendarsViewModel::setAlwaysRecord(const QString &calendarID, bool alwaysRecord)
{
    auto rules = fetchRules();
    if (!rules)
        return;
    const auto found = rules->find(calendarID);
    // Unlike setEnabled, this creates no rule. The test uses the rule just read, not the row on
    // screen, and it applies to turning the flag off as well as on.
    if (found == rules->end() || !found->second->enabled()) {
        m_log.debug(u"setAlwaysRecord ignored — calendar %1 is not enabled", pub(calendarID));
        return;
    }
    found->second->setAlwaysRecord(alwaysRecord);
    found->second->setUpdatedAt(m_services.now());
    if (!save("setAlwaysRecord"))
        return;
    updateRow(calendarID, [alwaysRecord](CalendarRuleRow &row) { row.alwaysRecord = alwaysRecord; });
}

bool RecordMeetingsCalendarsViewModel::save(const char *what)
{
    try {
        m_services.context.saveOrRollBack();
        return true;
    } catch (const std::exception &error) {
        m_log.error(u"Failed to persist rule change (%1): %2", pub(QString::fromLatin1(what)),
                    pub(QString::fromUtf8(error.what())));
        //% "The change could not be saved. The calendar rule is as it was."
        showError(QT_TRID_NOOP("settings.recordMeetings.calendars.error.save"));
        // The rows show the stored state again (the calendars as listed).
        QList<CalendarSummary> calendars;
        // The calendars come from the present rows, so the hook is not asked again and only the
        // rules are re-read. If that read fails too, the rows are shown switched off.
        for (const CalendarRuleRow &row : m_calendarRows)
            calendars.append(row.summary);
        publish(joined(calendars, fetchRules().value_or(RuleMap{})));
        return false;
    }
}

// Must run after the save, so that the set is worked out from stored rules. A failure is only
// logged and does not undo the change.
void RecordMeetingsCalendarsViewModel::syncHook()
{
    try {
        m_services.hook.setEnabledCalendarIDs(MeetingAutoRecordRule::watchedCalendarIDs(m_services.context));
    } catch (const std::exception &error) {
        // The hook keeps the calendars it watched; the rules are stored.
        m_log.error(u"The watched calendars could not be updated: %1", pub(QString::fromUtf8(error.what())));
    }
}

void RecordMeetingsCalendarsViewModel::setRulesReadable(bool readable)
{
    if (readable == m_rulesReadable)
        return;
    m_rulesReadable = readable;
    Q_EMIT rulesReadableChanged();
}

void RecordMeetingsCalendarsViewModel::updateRow(const QString &calendarID,
                                                 const std::function<void(CalendarRuleRow &)> &change)
{
    // Works on a copy because publish compares with m_calendarRows: a change made in place would
    // look like no change and not reach the model. An unknown id leaves the copy equal, so nothing
    // is published. The callers change only the switches, so the sort order still holds.
    std::vector<CalendarRuleRow> rows = m_calendarRows;
    for (CalendarRuleRow &row : rows) {
        if (row.summary.id == calendarID) {
            change(row);
            break;
        }
    }
    publish(std::move(rows));
}

// m_calendarRows and m_rows are set together here, which keeps them in step. Equal rows return
// early and leave the list model untouched.
void RecordMeetingsCalendarsViewModel::publish(std::vector<CalendarRuleRow> rows)
{
    if (rows == m_calendarRows)
        return;
    m_calendarRows = std::move(rows);
    m_rows.setRows(calendarRuleRoles().rows(m_calendarRows, [](const CalendarRuleRow &row) { return row.summary.id; }));
}

} // namespace Corvane

#include "moc_RecordMeetingsCalendarsViewModel.cpp"
