#include "Corvane/App/ScreenEnvironment.h"

#include "Corvane/App/AppServices.h"
#include "Corvane/App/ScreenTable.h"
#include "Corvane/Shell/ScreenRoute.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

namespace {

ScreenNavigator::Resolver resolverOver(const ScreenRoutes &routes)
{
    return [&routes](const QString &route) {
        const ScreenRoute *row = routes.find(route);
        if (!row || !row->hasScreen())
            return ScreenNavigator::Placement::unavailable;
        switch (row->kind) {
        case ScreenRoute::Kind::destination:
            return ScreenNavigator::Placement::destination;
        case ScreenRoute::Kind::page:
            return ScreenNavigator::Placement::page;
        case ScreenRoute::Kind::window:
            break;
        }
        return ScreenNavigator::Placement::unavailable;
    };
}

} // namespace

ScreenEnvironment::ScreenEnvironment(std::shared_ptr<AppServices> services)
    : m_services(std::move(services))
    , m_routes(ScreenTable::routes())
    , m_navigator(*m_services->lifecycle.appCoordinator, resolverOver(m_routes))
    , m_context{
          *m_services->defaults,
          *m_services->persistence.modelContainer,
          *m_services->lifecycle.appCoordinator,
          m_navigator,
          *m_services->lifecycle.appEventBus,
          *m_services->ai.embeddingService,
          *m_services->ai.vaultChatService,
          *m_services->lifecycle.permissionsService,
          m_services->recording.pulseContext,
      }
{
}

} // namespace Corvane
