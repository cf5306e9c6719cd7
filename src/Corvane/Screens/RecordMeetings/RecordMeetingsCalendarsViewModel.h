#pragma once

// The per-calendar auto-record rules: one row per calendar of the calendar
// folder the app reads (as the calendar hook lists them), each with the rule
// switch and the always-record switch, stored in the calendar's
// MeetingAutoRecordRule (one per calendar id). Rows are grouped by account,
// then ordered by title, as a file manager sorts names.
//
// The calendar "permission" is a readable calendar folder: until there is one
// no rows are loaded. Rules are read afresh on every load and change. When
// they cannot be read the rows are listed switched off and locked and the
// error shows, so a failed read is never taken for an empty store. A change
// the store refuses is rolled back, the error shows and the rows show the
// stored state again. Turning a rule off also turns always-record off;
// always-record can be turned on only for an enabled rule. After every
// stored change the hook is told which calendars to watch (the same set the
// app hands it at start-up; switching every calendar off watches none).
//
// The calendar folder is chosen here too (stored in "calendar.vdirFolder",
// the setting the hook and the permission check read): a folder chosen is
// read at once, so its calendars are listed as soon as it can be read.

#include "Permissions/PermissionKind.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"
#include "Recording/Meetings/CalendarSummary.h"

#include <QDateTime>
#include <QList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class CalendarMeetingHook;
class MeetingAutoRecordRule;
class ModelContext;
class PermissionsService;
class UserDefaults;

struct CalendarRuleRow
{
    CalendarSummary summary;
    bool enabled = false;
    bool alwaysRecord = false;

    bool operator==(const CalendarRuleRow &) const = default;
};

class RecordMeetingsCalendarsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting-recording pane")
    Q_PROPERTY(bool permissionGranted READ isPermissionGranted NOTIFY permissionChanged FINAL)
    // False after the rules could not be read: every switch is locked.
    Q_PROPERTY(bool rulesReadable READ areRulesReadable NOTIFY rulesReadableChanged FINAL)
    // Roles: "calendarID", "title", "sourceTitle", "colorHex" ("" for none),
    // "ruleEnabled", "alwaysRecord".
    Q_PROPERTY(Corvane::RowListModel *rows READ rows CONSTANT FINAL)
    // The folder the calendars are read from; empty while none is chosen.
    Q_PROPERTY(QString calendarFolder READ calendarFolder NOTIFY calendarFolderChanged FINAL)
    Q_PROPERTY(bool canChooseFolder READ canChooseFolder CONSTANT FINAL)

public:
    struct Services
    {
        PermissionsService &permissions;
        CalendarMeetingHook &hook;
        ModelContext &context;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        // Where the calendar folder is stored; none: the folder is not
        // chosen here (the demo).
        UserDefaults *defaults = nullptr;
    };

    explicit RecordMeetingsCalendarsViewModel(Services services, QObject *parent = nullptr);
    ~RecordMeetingsCalendarsViewModel() override;

    bool isPermissionGranted() const { return m_permission == PermissionStatus::granted; }
    PermissionStatus permissionStatus() const { return m_permission; }
    bool areRulesReadable() const { return m_rulesReadable; }
    RowListModel *rows() { return &m_rows; }
    QString calendarFolder() const { return m_calendarFolder; }
    bool canChooseFolder() const { return m_services.defaults != nullptr; }
    const std::vector<CalendarRuleRow> &calendarRows() const { return m_calendarRows; }

    // The pane came on screen: the permission is read, then the rows when granted.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void requestPermission();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void setEnabled(const QString &calendarID, bool enabled);
    Q_INVOKABLE void setAlwaysRecord(const QString &calendarID, bool alwaysRecord);
    // Stores the folder the dialog gave (a local folder) and reads it.
    Q_INVOKABLE void chooseCalendarFolder(const QUrl &folder);

    // The rows of `calendars` with their rules, in display order.
    static std::vector<CalendarRuleRow> joined(const QList<CalendarSummary> &calendars,
                                               const std::map<QString, std::shared_ptr<MeetingAutoRecordRule>> &rules);

Q_SIGNALS:
    void permissionChanged();
    void rulesReadableChanged();
    void calendarFolderChanged();

private:
    using RuleMap = std::map<QString, std::shared_ptr<MeetingAutoRecordRule>>;

    void applyPermission(PermissionStatus status, bool loadWhenGranted);
    std::optional<RuleMap> fetchRules();
    bool save(const char *what);
    void syncHook();
    void setRulesReadable(bool readable);
    void showFolder(const QString &folder);
    void publish(std::vector<CalendarRuleRow> rows);
    void updateRow(const QString &calendarID, const std::function<void(CalendarRuleRow &)> &change);

    Services m_services;
    Logger m_log;
    PermissionStatus m_permission = PermissionStatus::notDetermined;
    bool m_rulesReadable = true;
    QString m_calendarFolder;
    std::vector<CalendarRuleRow> m_calendarRows;
    RowListModel m_rows;
};

} // namespace Corvane
