#include "Corvane/AppState/ScreenNavigator.h"

#include "Corvane/AppState/AppCoordinator.h"

namespace Corvane {

ScreenNavigator::ScreenNavigator(AppCoordinator &coordinator, Resolver resolve)
    : m_coordinator(coordinator)
    , m_resolve(std::move(resolve))
{
}

bool ScreenNavigator::canOpen(const QString &route) const
{
    return m_resolve && m_resolve(route) != Placement::unavailable;
}

void ScreenNavigator::open(const ScreenRequest &request)
{
    switch (m_resolve ? m_resolve(request.route) : Placement::unavailable) {
    case Placement::destination:
        if (const auto kind = SidebarDestination::caseNamed(request.route)) {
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
    case Placement::unavailable:
        return;
    }
}

} // namespace Corvane
