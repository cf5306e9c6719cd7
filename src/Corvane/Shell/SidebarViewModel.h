#pragma once

// The main window's first column: the navigation rows over the shared
// coordinator's selection, the calls detected right now with their Record
// action, the captures in progress with Stop for meetings, the meeting that
// is open (named by the "sidebar.open.lastMeetingID" setting; hidden when the
// setting is empty, does not decode or names no stored meeting), the people
// with the plus button of their section, Support in the footer, and the
// keyboard shortcuts of the screen table's destinations (the Go shortcuts,
// Ctrl+1 to Ctrl+6). A destination the table gates behind a feature flag
// (dictations, askVault) is marked coming soon while its flag is off, and
// both its row and its shortcut change nothing; the flag is read again at
// the moment of the choice. Every other choice sets the coordinator's
// selection (which clears the detail path when it changes).
//
// Record logs, removes the call from the detected calls (so its row goes at
// once) and only then hands it to the coordinator's onStartCapture, if one is
// installed. Stop logs and, for a meeting, calls onStopMeeting if installed;
// the list changes only when the capture reports back. Main thread.
//
// A choice is logged ("Selected <destination>", debug) once the detail column
// shows the chosen destination (destinationShown()), not when it is made: a
// screen may take a few frames to appear, and what the line promises (the
// screen is there to type into) holds only then.

#include "Corvane/AppState/SidebarDestination.h"
#include "Corvane/Shell/SidebarActiveRecordingListModel.h"
#include "Corvane/Shell/SidebarDetectedCallListModel.h"
#include "Corvane/Shell/SidebarNavListModel.h"
#include "Corvane/Shell/SidebarPeopleListModel.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace Corvane {

class ActiveRecordingsCoordinator;
class AppCoordinator;
class DetectedCallsCoordinator;
class ModelContext;
class ScreenRoutes;
class UserDefaults;

class SidebarViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(Corvane::SidebarNavListModel *navigationItems READ navigationItems CONSTANT FINAL)
    // The destinations' keyboard shortcuts: roles "route", "sequence".
    Q_PROPERTY(Corvane::RowListModel *shortcuts READ shortcuts CONSTANT FINAL)
    Q_PROPERTY(QString selectedDestination READ selectedDestination NOTIFY selectedDestinationChanged FINAL)
    Q_PROPERTY(Corvane::SidebarDetectedCallListModel *detectedCalls READ detectedCalls CONSTANT FINAL)
    Q_PROPERTY(Corvane::SidebarActiveRecordingListModel *activeRecordings READ activeRecordings CONSTANT FINAL)
    // Null without a store.
    Q_PROPERTY(Corvane::SidebarPeopleListModel *people READ people CONSTANT FINAL)
    Q_PROPERTY(bool hasOpenMeeting READ hasOpenMeeting NOTIFY openMeetingChanged FINAL)
    Q_PROPERTY(QString openMeetingTitle READ openMeetingTitle NOTIFY openMeetingChanged FINAL)
    Q_PROPERTY(bool isOpenMeetingSelected READ isOpenMeetingSelected NOTIFY openMeetingChanged FINAL)
    Q_PROPERTY(QString openMeetingSystemImage READ openMeetingSystemImage CONSTANT FINAL)
    // The footer's Settings is shown only when there is a window to open.
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings NOTIFY canOpenSettingsChanged FINAL)

public:
    // What the sidebar lists besides its destinations; each may be null (that
    // section stays empty) and must otherwise outlive the view model.
    struct Sources
    {
        ActiveRecordingsCoordinator *activeRecordings = nullptr;
        DetectedCallsCoordinator *detectedCalls = nullptr;
        // The main context of the store: speakers and meetings.
        ModelContext *store = nullptr;
    };

    // The coordinator, the settings and the table must outlive the view
    // model. With no sources the sections besides the destinations stay empty.
    SidebarViewModel(AppCoordinator &coordinator, UserDefaults &defaults, const ScreenRoutes &routes, Sources sources,
                     QObject *parent = nullptr);
    SidebarViewModel(AppCoordinator &coordinator, UserDefaults &defaults, const ScreenRoutes &routes,
                     QObject *parent = nullptr);
    ~SidebarViewModel() override;

    SidebarNavListModel *navigationItems() { return &m_items; }
    RowListModel *shortcuts() { return &m_shortcuts; }
    SidebarDetectedCallListModel *detectedCalls() { return &m_detectedCallRows; }
    SidebarActiveRecordingListModel *activeRecordings() { return &m_activeRecordingRows; }
    SidebarPeopleListModel *people() { return m_people.get(); }
    bool hasOpenMeeting() const { return m_openMeeting.has_value(); }
    QString openMeetingTitle() const;
    bool isOpenMeetingSelected() const;
    QString openMeetingSystemImage() const;
    // The selected destination's case name; empty when nothing is selected.
    QString selectedDestination() const;

    // Chooses a destination by its case name ("home", "search", …); a
    // record-carrying or unknown name does nothing. False when the selection
    // did not change.
    Q_INVOKABLE bool select(const QString &destination);
    // Whether a destination is open to a choice (its flag, if any, is on).
    Q_INVOKABLE bool isEnabled(const QString &destination) const;
    Q_INVOKABLE void selectSupport();
    Q_INVOKABLE void selectAddPeople();
    // The person row on `row` of people; outside the rows nothing happens.
    Q_INVOKABLE void selectPerson(int row);
    Q_INVOKABLE void selectOpenMeeting();
    // The Record action of the detected call with this id.
    Q_INVOKABLE void startCapture(const QString &callId);
    // The Stop action of the capture with this id (a UUID).
    Q_INVOKABLE void stopRecording(const QString &recordingId);

    bool isGated(SidebarDestination::Case kind) const;
    bool canOpenSettings() const { return m_canOpenSettings; }
    void setCanOpenSettings(bool can);
    // The detail column shows `route` (a case name).
    void destinationShown(const QString &route);

Q_SIGNALS:
    void selectedDestinationChanged();
    void openMeetingChanged();
    // The footer's Settings action.
    void settingsRequested();
    void canOpenSettingsChanged();

private:
    bool choose(SidebarDestination::Case kind);
    void setSelection(const SidebarDestination &destination);
    void refreshOpenMeeting();

    struct OpenMeeting
    {
        PersistentIdentifier id;
        QString title;
        bool operator==(const OpenMeeting &) const = default;
    };

    AppCoordinator &m_coordinator;
    UserDefaults &m_defaults;
    const ScreenRoutes &m_routes;
    Sources m_sources;
    SidebarNavListModel m_items;
    RowListModel m_shortcuts;
    SidebarDetectedCallListModel m_detectedCallRows;
    SidebarActiveRecordingListModel m_activeRecordingRows;
    std::unique_ptr<SidebarPeopleListModel> m_people;
    std::optional<OpenMeeting> m_openMeeting;
    Logger m_log;
    // The chosen destination not yet logged as shown.
    QString m_chosen;
    bool m_canOpenSettings = false;
};

} // namespace Corvane
