/*
 * Mirrors the coordinator's selection as properties that QML can bind to. The case name is cached
 * in m_destination at construction and on each selectionChanged, while the title id, title and
 * symbol are read from the coordinator whenever they are asked for. One signal,
 * destinationChanged, announces them all.
 */
#include "Corvane/Shell/Views/DetailRouterViewModel.h"

#include "Corvane/Shell/AppCoordinator.h"

namespace Corvane {

DetailRouterViewModel::DetailRouterViewModel(AppCoordinator &coordinator, QObject *parent)
    : ViewModel(parent)
    , m_coordinator(coordinator)
{
    connect(&m_coordinator, &AppCoordinator::selectionChanged, this, &DetailRouterViewModel::update);
    const auto &selection = m_coordinator.selection();
    // Set without a signal, since nothing can be connected to this object yet.
    m_destination = selection ? SidebarDestination::caseName(selection->kind()) : QString();
}

QString DetailRouterViewModel::titleId() const
{
    const auto &selection = m_coordinator.selection();
    if (!selection)
        return {};
    switch (selection->kind()) {
    case SidebarDestination::Case::person:
        return QStringLiteral("detail.person.title");
    case SidebarDestination::Case::openMeeting:
        return QStringLiteral("detail.openMeeting.title");
    default:
        // The other cases bring their own key, such as "sidebar.destination.search".
        return selection->titleKey();
    }
}

QString DetailRouterViewModel::title() const
{
    const QString id = titleId();
    return id.isEmpty() ? QString() : qtTrId(id.toLatin1().constData());
}

QString DetailRouterViewModel::systemImage() const
{
    const auto &selection = m_coordinator.selection();
    return selection ? selection->systemImage() : QString();
}

void DetailRouterViewModel::update()
{
    // The coordinator reports only real changes; a person's page of another
    // speaker is another destination under the same case name.
    const auto &selection = m_coordinator.selection();
    m_destination = selection ? SidebarDestination::caseName(selection->kind()) : QString();
    // Emitted after the store, because a binding reads destination() from inside this signal.
    Q_EMIT destinationChanged();
}

} // namespace Corvane
