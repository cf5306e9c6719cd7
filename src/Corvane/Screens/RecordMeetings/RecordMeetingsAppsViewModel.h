#pragma once

// The per-application auto-record rules: one row per meeting application of
// the detection table (installed or not; meetings in a browser as one row),
// each with the rule switch and the always-record switch, stored in the
// application's MeetingAutoRecordRule (one per application id).
//
// Rows are named and drawn from the application's desktop entry (Name=,
// Icon=); an application that is not installed is named after its platform
// key and shows no icon. Rules are read afresh on every load and change.
// When they cannot be read the rows are listed switched off and locked, and
// the error shows: the pane never takes a failed read for an empty store,
// so it cannot add a second rule for an application. A change the store
// refuses is rolled back, the error shows and the rows show the stored
// state again. Turning a rule off also turns always-record off; always-record
// can be turned on only for an enabled rule.

#include "Corvane/Screens/Onboarding/PermissionGateViewModel.h"
#include "Permissions/PermissionKind.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QDateTime>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Corvane {

class MeetingAutoRecordRule;
class ModelContext;
class PermissionsService;

struct AppRuleRow
{
    QString bundleID;
    QString platform;
    QString displayName;
    // The second line: the browser row's text, else the application id.
    QString subtitle;
    // The desktop entry's icon (a theme name or a file); empty when the
    // application is not installed.
    QString icon;
    bool enabled = false;
    bool alwaysRecord = false;

    bool operator==(const AppRuleRow &) const = default;
};

class RecordMeetingsAppsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting-recording pane")
    Q_PROPERTY(bool permissionGranted READ isPermissionGranted NOTIFY permissionGrantedChanged FINAL)
    // False after the rules could not be read: every switch is locked.
    Q_PROPERTY(bool rulesReadable READ areRulesReadable NOTIFY rulesReadableChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *rows READ rows CONSTANT FINAL)
    // The sheet that says what recording system audio needs and how to get
    // it; its closing should be followed by refreshPermissionStatus().
    Q_PROPERTY(Corvane::PermissionGateViewModel *screenRecordingGate READ screenRecordingGate CONSTANT FINAL)

public:
    struct Services
    {
        PermissionsService &permissions;
        ModelContext &context;
        // Where desktop entries are looked for, in order.
        QStringList applicationFolders;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };

    explicit RecordMeetingsAppsViewModel(Services services, QObject *parent = nullptr);
    ~RecordMeetingsAppsViewModel() override;

    bool isPermissionGranted() const { return m_permission == PermissionStatus::granted; }
    PermissionStatus permissionStatus() const { return m_permission; }
    bool areRulesReadable() const { return m_rulesReadable; }
    RowListModel *rows() { return &m_rows; }
    PermissionGateViewModel *screenRecordingGate() { return &m_screenRecordingGate; }
    const std::vector<AppRuleRow> &appRows() const { return m_appRows; }

    // The pane came on screen: the permission is read, then the rows.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void refreshPermissionStatus();
    // Asks for screen recording, then shows the answer.
    Q_INVOKABLE void requestPermission();
    Q_INVOKABLE void load();
    Q_INVOKABLE void setEnabled(const QString &bundleID, bool enabled);
    Q_INVOKABLE void setAlwaysRecord(const QString &bundleID, bool alwaysRecord);

Q_SIGNALS:
    void permissionGrantedChanged();
    void rulesReadableChanged();

private:
    using RuleMap = std::map<QString, std::shared_ptr<MeetingAutoRecordRule>>;

    void applyPermission(PermissionStatus status);
    std::optional<RuleMap> fetchRules();
    bool save(const char *what);
    void setRulesReadable(bool readable);
    void publish(std::vector<AppRuleRow> rows);

    Services m_services;
    Logger m_log;
    PermissionStatus m_permission = PermissionStatus::denied;
    bool m_rulesReadable = true;
    std::vector<AppRuleRow> m_appRows;
    RowListModel m_rows;
    PermissionGateViewModel m_screenRecordingGate;
};

} // namespace Corvane
