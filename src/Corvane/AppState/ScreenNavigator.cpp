/*
 * Asks the resolver where a route belongs and hands the request to the collaborator for that
 * placement: coordinator, event bus or window opener. canOpen() and open() both ask the resolver
 * afresh, so neither relies on an earlier answer. A missing resolver counts as unavailable, and a
 * missing bus or opener turns the request into a no-op.
 */
#include "Corvane/AppState/ScreenNavigator.h"

#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/AppEventBus.h"

namespace Corvane {

namespace {

const QString settingsPrefix = QStringLiteral("settings.");

} // namespace

ScreenNavigator::ScreenNavigator(AppCoordinator &coordinator, Resolver resolve, AppEventBus *bus)
    : m_coordinator(coordinator)
    , m_resolve(std::move(resolve))
    , m_bus(bus)
{
}

bool ScreenNavigator::canOpen(const QString &route) const
{
    const Placement placement = m_resolve ? m_resolve(route) : Placement::unavailable;
    switch (placement) {
    case Placement::settingsPane:
        return m_bus != nullptr;
    case Placement::window:
        return bool(m_openWindow);
    case Placement::unavailable:
        return false;
    case Placement::destination:
    case Placement::page:
        break;
    }
    return true;
}

void ScreenNavigator::open(const ScreenRequest &request)
{
    switch (m_resolve ? m_resolve(request.route) : Placement::unavailable) {
    case Placement::destination:
        if (const auto kind = SidebarDestination::caseNamed(request.route)) {
            // These two cases carry a record and of() asserts against them, so they have their own
            // branch. A request without a record leaves the selection as it is.
            if (*kind == SidebarDestination::Case::person || *kind == SidebarDestination::Case::openMeeting) {
                if (request.record)
                    m_coordinator.setSelection(*kind == SidebarDestination::Case::person
                                                   ? SidebarDestination::person(*request.record)
                                                   : SidebarDestination::openMeeting(*request.record));
            } else {
                m_coordinator.setSelection(SidebarDestination::of(*kind));
            }
        }
        return;
    case Placement::page:
        m_coordinator.pushDetail(request);
        return;
    case Placement::settingsPane:
        // The category is what follows the nine-character prefix: "settings.export" posts
        // "export". A route without the prefix posts nothing.
        if (m_bus && request.route.startsWith(settingsPrefix))
            m_bus->post(AppEvent::openSettingsPane(request.route.mid(settingsPrefix.size())));
        return;
    case Placement::window:
        if (m_openWindow)
            m_openWindow(request.route);
        return;
    case Placement::unavailable:
        return;
    }
}

} // namespace Corvane
