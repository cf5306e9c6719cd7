/*
 * Turns the sidebar's actions into changes of the shared coordinator's selection. A choice by name
 * passes through choose(), which refuses gated destinations, and then setSelection(); people and
 * the open meeting go to setSelection() directly. The coordinator's selectionChanged signal comes
 * back to refresh the navigation rows and notify the view. refreshOpenMeeting() keeps the meeting
 * row in step with its setting and with saved meetings, while startCapture() and stopRecording()
 * look an id up in their coordinator's list and call the callback installed there.
 */
#include "Corvane/Shell/SidebarViewModel.h"

#include "Corvane/Meetings/MeetingOpenStorage.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/DetectedCallsCoordinator.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Shell/ScreenRoute.h"
#include "Models/Meeting.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include <algorithm>
#include <exception>

namespace Corvane {

using Case = SidebarDestination::Case;

namespace {

// The destinations chosen by name alone (not a person's or meeting's page).
std::optional<Case> caseNamed(const QString &name)
{
    for (const Case kind : SidebarNavListModel::destinations()) {
        if (SidebarDestination::caseName(kind) == name)
            return kind;
    }
    // These two have no navigation row, so the loop over destinations() does not find them.
    if (name == SidebarDestination::caseName(Case::support))
        return Case::support;
    if (name == SidebarDestination::caseName(Case::addPeople))
        return Case::addPeople;
    return std::nullopt;
}

} // namespace

// The constructor of m_items already calls both lambdas to compute its rows, and they read
// m_coordinator, m_defaults and m_routes. Those members must therefore stay declared before
// m_items in the class, or the lambdas would use references not yet bound.
SidebarViewModel::SidebarViewModel(AppCoordinator &coordinator, UserDefaults &defaults, const ScreenRoutes &routes,
                                   Sources sources, QObject *parent)
    : ViewModel(parent)
    , m_coordinator(coordinator)
    , m_defaults(defaults)
    , m_routes(routes)
    , m_sources(sources)
    , m_items({&routes, [this] { return m_coordinator.selection(); }, [this](Case kind) { return isGated(kind); }},
              this)
    , m_shortcuts({"route", "sequence"})
    , m_detectedCallRows(sources.detectedCalls)
    , m_activeRecordingRows(sources.activeRecordings)
    , m_people(sources.store ? std::make_unique<SidebarPeopleListModel>(*sources.store) : nullptr)
    , m_log(Logger::make(QStringLiteral("Sidebar")))
{
    connect(&m_coordinator, &AppCoordinator::selectionChanged, this, [this] {
        // Refreshed before the signal, so that a handler of selectedDestinationChanged finds the
        // rows' flags up to date.
        m_items.refresh();
        Q_EMIT selectedDestinationChanged();
        // isOpenMeetingSelected follows the selection but is notified through openMeetingChanged,
        // so the signal is due here although the meeting is the same. With no open meeting the
        // property is false before and after.
        if (m_openMeeting)
            Q_EMIT openMeetingChanged();
    });
    std::vector<RowListModel::Row> shortcutRows;
    for (const ScreenRoute &route : m_routes.rows()) {
        // The new value is not passed on: refresh() asks isGated(), which reads the setting
        // itself.
        if (route.gate)
            m_defaults.onChange(*route.gate, this, [this](bool) { m_items.refresh(); });
        if (route.kind == ScreenRoute::Kind::destination && !route.shortcut.isEmpty())
            shortcutRows.push_back({route.route, {route.route, route.shortcut}});
    }
    m_shortcuts.setRows(std::move(shortcutRows));
    m_defaults.onChange(ShellSettings::sidebarOpenLastMeetingID, this,
                        [this](const QString &) { refreshOpenMeeting(); });
    if (m_sources.store) {
        connect(&m_sources.store->container(), &ModelContainer::didSave, this, [this](const QStringList &entities) {
            // This is how a new title or a deletion reaches the row while the setting stays the
            // same.
            if (entities.contains(Meeting::entity().name))
                refreshOpenMeeting();
        });
    }
    refreshOpenMeeting();
}

SidebarViewModel::SidebarViewModel(AppCoordinator &coordinator, UserDefaults &defaults, const ScreenRoutes &routes,
                                   QObject *parent)
    : SidebarViewModel(coordinator, defaults, routes, Sources{}, parent)
{
}

SidebarViewModel::~SidebarViewModel() = default;

QString SidebarViewModel::openMeetingTitle() const
{
    return m_openMeeting ? m_openMeeting->title : QString();
}

bool SidebarViewModel::isOpenMeetingSelected() const
{
    return m_openMeeting && m_coordinator.selection() == SidebarDestination::openMeeting(m_openMeeting->id);
}

QString SidebarViewModel::openMeetingSystemImage() const
{
    const ScreenRoute *route = m_routes.find(SidebarDestination::caseName(Case::openMeeting));
    return route ? route->symbol : QString();
}

// `found` stays empty when the setting does not decode, there is no store, the meeting is gone or
// the read throws. Just one of these clears the setting, the meeting that is gone; after a failed
// read the setting is kept, so that a later try can still find the meeting.
void SidebarViewModel::refreshOpenMeeting()
{
    std::optional<OpenMeeting> found;
    const std::optional<PersistentIdentifier> id = MeetingOpenStorage::decode(
        m_defaults.value(ShellSettings::sidebarOpenLastMeetingID));
    if (id && m_sources.store) {
        try {
            if (const auto meeting = m_sources.store->model<Meeting>(*id)) {
                //% "Untitled meeting"
                const QString untitled = qtTrId("meeting.untitled");
                found = OpenMeeting{*id, meeting->title().isEmpty() ? untitled : meeting->title()};
            } else {
                // The meeting is gone: it is no longer the open one.
                m_defaults.setValue(ShellSettings::sidebarOpenLastMeetingID, QString());
            }
        } catch (const std::exception &error) {
            // A store that cannot be read now lists no open meeting; the next
            // save of a meeting tries again.
            m_log.error(u"Could not look up the open meeting: %1", pub(QString::fromUtf8(error.what())));
        }
    }
    // Compares id and title, so a rename is announced and a save that leaves both alone is not.
    if (found == m_openMeeting)
        return;
    m_openMeeting = std::move(found);
    Q_EMIT openMeetingChanged();
}

QString SidebarViewModel::selectedDestination() const
{
    const auto &selection = m_coordinator.selection();
    return selection ? SidebarDestination::caseName(selection->kind()) : QString();
}

bool SidebarViewModel::isGated(Case kind) const
{
    const ScreenRoute *route = m_routes.find(SidebarDestination::caseName(kind));
    // A destination that is missing from the table or has no gate counts as open.
    return route && route->gate && !m_defaults.value(*route->gate);
}

bool SidebarViewModel::isEnabled(const QString &destination) const
{
    // True means that no flag is off, not that select() will succeed: that one uses the narrower
    // lookup above and also returns false for a destination already shown at its root.
    const std::optional<Case> kind = SidebarDestination::caseNamed(destination);
    return kind && !isGated(*kind);
}

bool SidebarViewModel::select(const QString &destination)
{
    const std::optional<Case> kind = caseNamed(destination);
    return kind && choose(*kind);
}

void SidebarViewModel::selectSupport()
{
    choose(Case::support);
}

void SidebarViewModel::selectAddPeople()
{
    choose(Case::addPeople);
}

void SidebarViewModel::selectPerson(int row)
{
    if (!m_people)
        return;
    if (const std::optional<PersistentIdentifier> speaker = m_people->speakerAt(row))
        setSelection(SidebarDestination::person(*speaker));
}

void SidebarViewModel::selectOpenMeeting()
{
    if (m_openMeeting)
        setSelection(SidebarDestination::openMeeting(m_openMeeting->id));
}

void SidebarViewModel::startCapture(const QString &callId)
{
    DetectedCallsCoordinator *calls = m_sources.detectedCalls;
    if (!calls)
        return;
    const auto &listed = calls->detectedCalls();
    const auto found = std::find_if(listed.begin(), listed.end(),
                                    [&](const DetectedCall &call) { return call.id == callId; });
    // A call already removed is no longer listed, so a second tap on the same row does nothing.
    if (found == listed.end())
        return;
    // A copy: removing the call ends the list entry it came from.
    const DetectedCall call = *found;
    m_log.info(u"Sidebar: Record tapped for detected call id=%1 platform=%2", pub(call.id), pub(call.platform));
    calls->remove(call.id);
    if (calls->onStartCapture)
        calls->onStartCapture(call);
}

void SidebarViewModel::stopRecording(const QString &recordingId)
{
    m_log.info(u"Sidebar: Stop tapped for active recording id=%1", pub(recordingId));
    ActiveRecordingsCoordinator *recordings = m_sources.activeRecordings;
    if (!recordings)
        return;
    // Text that is not a UUID gives a null QUuid, which matches no capture with a real id.
    const QUuid id(recordingId);
    const auto &listed = recordings->recordings();
    const auto found = std::find_if(listed.begin(), listed.end(),
                                    [&](const ActiveRecordingDescriptor &descriptor) { return descriptor.id == id; });
    // onStopMeeting takes no id, so this test on the mode is what keeps a tap on another kind of
    // capture from stopping a meeting.
    if (found == listed.end() || found->mode != ActiveRecordingDescriptor::Mode::meeting)
        return;
    if (recordings->onStopMeeting)
        recordings->onStopMeeting();
}

void SidebarViewModel::setSelection(const SidebarDestination &destination)
{
    // No gate is checked here; that is left to choose(). When the destination is already selected,
    // m_chosen is left alone, so a return to the root logs no new choice.
    if (m_coordinator.selection() == destination) {
        // The row of the destination a page is pushed over goes back to its root.
        if (!m_coordinator.detailPath().isEmpty())
            m_coordinator.setDetailPath({});
        return;
    }
    // Set before the selection changes, because the detail column may report back while the change
    // is still being signalled. Set afterwards, m_chosen would miss that report and the choice
    // would not be logged.
    m_chosen = SidebarDestination::caseName(destination.kind());
    m_coordinator.setSelection(destination);
}

void SidebarViewModel::destinationShown(const QString &route)
{
    // Skips screens that were not chosen here and choices overtaken by a later one: after search
    // and then quickly queue, m_chosen names queue, so a report for search is ignored. Clearing it
    // below logs a choice once, however often its screen is shown again.
    if (m_chosen.isEmpty() || route != m_chosen)
        return;
    m_chosen.clear();
    m_log.debug(u"Selected %1", pub(route));
}

bool SidebarViewModel::choose(Case kind)
{
    if (isGated(kind)) {
        m_log.debug(u"%1 is switched off; the choice is ignored", pub(SidebarDestination::caseName(kind)));
        return false;
    }
    const SidebarDestination destination = SidebarDestination::of(kind);
    // Nothing to do when the destination is selected with no page pushed over it. With a page
    // pushed, the choice goes on to setSelection(), which empties the path, so true also covers a
    // return to the root.
    if (m_coordinator.selection() == destination && m_coordinator.detailPath().isEmpty())
        return false;
    setSelection(destination);
    return true;
}

void SidebarViewModel::setCanOpenSettings(bool can)
{
    if (can == m_canOpenSettings)
        return;
    m_canOpenSettings = can;
    Q_EMIT canOpenSettingsChanged();
}

} // namespace Corvane

#include "moc_SidebarViewModel.cpp"
