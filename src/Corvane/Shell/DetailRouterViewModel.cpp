#include "Corvane/Shell/DetailRouterViewModel.h"

#include <QScopeGuard>

#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Shell/ScreenRoute.h"
#include "Platform/Logging/Logger.h"

#include <exception>

namespace Corvane {

DetailRouterViewModel::DetailRouterViewModel(AppCoordinator &coordinator, const ScreenRoutes &routes,
                                             const ScreenContext *context, QObject *parent)
    : ViewModel(parent)
    , m_coordinator(coordinator)
    , m_routes(routes)
    , m_context(context)
    , m_pages({"route", "title", "componentUrl", "screenViewModel", "isTop", "isPage"})
{
    connect(&m_coordinator, &AppCoordinator::selectionChanged, this, &DetailRouterViewModel::sync);
    connect(&m_coordinator, &AppCoordinator::detailPathChanged, this, &DetailRouterViewModel::sync);
    sync();
}

DetailRouterViewModel::~DetailRouterViewModel()
{
    // The pages go before their view models.
    m_pages.setRows({});
}

QString DetailRouterViewModel::destination() const
{
    return m_entries.empty() ? QString() : m_entries.front().request.route;
}

QString DetailRouterViewModel::titleId() const
{
    const ScreenRoute *route = m_entries.empty() ? nullptr : m_entries.back().route;
    return route && route->titleId ? QString::fromLatin1(route->titleId) : QString();
}

QString DetailRouterViewModel::title() const
{
    const ScreenRoute *route = m_entries.empty() ? nullptr : m_entries.back().route;
    return route ? route->title() : QString();
}

QString DetailRouterViewModel::systemImage() const
{
    const ScreenRoute *route = m_entries.empty() ? nullptr : m_entries.back().route;
    return route ? route->symbol : QString();
}

bool DetailRouterViewModel::hasScreen() const
{
    return !m_entries.empty() && m_entries.back().viewModel;
}

ViewModel *DetailRouterViewModel::topViewModel() const
{
    return m_entries.empty() ? nullptr : m_entries.back().viewModel.get();
}

void DetailRouterViewModel::goBack()
{
    m_coordinator.popDetail();
}

void DetailRouterViewModel::rootPageMade(QObject *screenViewModel)
{
    if (!screenViewModel || m_entries.empty() || m_entries.front().viewModel.get() != screenViewModel)
        return;
    announceRoot();
}

void DetailRouterViewModel::announceRoot()
{
    if (m_rootShown)
        return;
    m_rootShown = true;
    Q_EMIT destinationShown(destination());
}

void DetailRouterViewModel::sync()
{
    // A screen made during a sync may open a page as it is made (the library
    // opening the transcript the tray asked for), which changes the path
    // again. That change is applied once this sync is done, never inside it,
    // so no screen is made twice and none is lost.
    if (m_syncing) {
        m_syncAgain = true;
        return;
    }
    m_syncing = true;
    const auto done = qScopeGuard([this] { m_syncing = false; });
    do {
        m_syncAgain = false;
        syncOnce();
    } while (m_syncAgain);
}

void DetailRouterViewModel::syncOnce()
{
    std::vector<ScreenRequest> wanted;
    const auto &selection = m_coordinator.selection();
    wanted.push_back(selection ? ScreenRequest{SidebarDestination::caseName(selection->kind()), selection->record()}
                               : ScreenRequest{SidebarDestination::caseName(SidebarDestination::Case::home), {}});
    for (const ScreenRequest &page : m_coordinator.detailPath())
        wanted.push_back(page);

    size_t kept = 0;
    while (kept < m_entries.size() && kept < wanted.size() && m_entries[kept].request == wanted[kept])
        ++kept;
    if (kept == m_entries.size() && kept == wanted.size())
        return;

    std::vector<std::unique_ptr<ViewModel>> leaving;
    while (m_entries.size() > kept) {
        leaving.push_back(std::move(m_entries.back().viewModel));
        m_entries.pop_back();
    }
    for (size_t i = kept; i < wanted.size(); ++i)
        m_entries.push_back(make(wanted[i]));
    if (kept == 0)
        m_rootShown = false;
    // The views let go of the leaving pages first, then their view models go.
    publish();
    for (auto &viewModel : leaving)
        retire(std::move(viewModel));
    Q_EMIT destinationChanged();
    // The empty state shows with the change; a screen once its view made it.
    const Entry &root = m_entries.front();
    if (kept == 0 && !(root.route && root.route->hasScreen() && root.viewModel))
        announceRoot();
}

DetailRouterViewModel::Entry DetailRouterViewModel::make(ScreenRequest request) const
{
    Entry entry{std::move(request), nullptr, nullptr};
    entry.route = m_routes.find(entry.request.route);
    if (!entry.route || !entry.route->hasScreen() || !entry.route->makeViewModel || !m_context)
        return entry;
    try {
        entry.viewModel = entry.route->makeViewModel(*m_context, entry.request);
    } catch (const std::exception &error) {
        // A screen that cannot start shows its empty state; the log says why.
        Logger::make(QStringLiteral("DetailRouter"))
            .error(u"The %1 screen could not start: %2", pub(entry.request.route),
                   pub(QString::fromUtf8(error.what())));
    }
    return entry;
}

void DetailRouterViewModel::publish()
{
    std::vector<RowListModel::Row> rows;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        const bool drawn = entry.route && entry.route->hasScreen() && entry.viewModel;
        QString key = QString::number(i) + QLatin1Char('/') + entry.request.route;
        if (entry.request.record)
            key += QLatin1Char('/') + QString::number(entry.request.record->rowId);
        rows.push_back({key,
                        {entry.request.route, entry.route ? entry.route->title() : QString(),
                         drawn ? entry.route->componentUrl() : QString(),
                         QVariant::fromValue<QObject *>(entry.viewModel.get()), i + 1 == m_entries.size(), i > 0}});
    }
    m_pages.setRows(std::move(rows));
}

void DetailRouterViewModel::retire(std::unique_ptr<ViewModel> viewModel)
{
    // Deleted once the event loop turns, after the views that showed it.
    if (viewModel)
        viewModel.release()->deleteLater();
}

} // namespace Corvane

#include "moc_DetailRouterViewModel.cpp"
