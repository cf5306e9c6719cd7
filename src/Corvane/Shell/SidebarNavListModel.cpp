/*
 * Serves a fixed list of navigation rows and caches two flags for each. destinations() sets the
 * row order, m_rows holds the flags at the same indexes, and data() joins both with the title and
 * symbol it looks up in the screen table on each read. The constructor fills the cache through
 * compute(); refresh() computes it again, so a new selection or flag value does not show until the
 * owner calls refresh().
 */
#include "Corvane/Shell/SidebarNavListModel.h"

#include "Corvane/Shell/ScreenRoute.h"

namespace Corvane {

using Case = SidebarDestination::Case;


SidebarNavListModel::SidebarNavListModel(State state, QObject *parent)
    : QAbstractListModel(parent)
    , m_state(std::move(state))
{
    for (const Case kind : destinations())
        m_rows.push_back(compute(kind));
}

const std::vector<Case> &SidebarNavListModel::destinations()
{
    static const std::vector<Case> all{Case::home,   Case::queue,    Case::transcriptions, Case::dictations,
                                       Case::search, Case::askVault, Case::recentlyDeleted};
    return all;
}

int SidebarNavListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarNavListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The row number indexes destinations() and m_rows alike, so the two must keep the same length
    // and order.
    const Case kind = destinations()[size_t(index.row())];
    const ScreenRoute *route = m_state.routes ? m_state.routes->find(SidebarDestination::caseName(kind)) : nullptr;
    const Row &row = m_rows[size_t(index.row())];
    switch (role) {
    case DestinationRole:
        return SidebarDestination::caseName(kind);
    case Qt::DisplayRole:
        return route ? route->title() : QString();
    case TitleIdRole:
        return route && route->titleId ? QString::fromLatin1(route->titleId) : QString();
    case SystemImageRole:
        return route ? route->symbol : QString();
    case SectionRole:
        return (kind == Case::home || kind == Case::queue) ? QStringLiteral("primary") : QStringLiteral("history");
    case StartsSectionRole:
        // Has to name the first destination of the "history" group; a new order in destinations()
        // means a change here too.
        return kind == Case::transcriptions;
    case IsSelectedRole:
        return row.isSelected;
    case IsDimRole:
        return kind == Case::recentlyDeleted;
    case IsComingSoonRole:
        return row.isComingSoon;
    default:
        return {};
    }
}

QHash<int, QByteArray> SidebarNavListModel::roleNames() const
{
    return {
        {DestinationRole, "destination"}, {Qt::DisplayRole, "title"}, {TitleIdRole, "titleId"},
        {SystemImageRole, "systemImage"}, {SectionRole, "section"},   {StartsSectionRole, "startsSection"},
        {IsSelectedRole, "isSelected"},   {IsDimRole, "isDim"},       {IsComingSoonRole, "isComingSoon"},
    };
}

void SidebarNavListModel::refresh()
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row row = compute(destinations()[i]);
        if (row == m_rows[i])
            continue;
        // Stored before the signal, since a view may call data() from its dataChanged handler and
        // must find the new flags.
        m_rows[i] = row;
        const QModelIndex changed = index(int(i));
        Q_EMIT dataChanged(changed, changed, {IsSelectedRole, IsComingSoonRole});
    }
}

SidebarNavListModel::Row SidebarNavListModel::compute(Case kind) const
{
    const std::optional<SidebarDestination> selection = m_state.selection ? m_state.selection() : std::nullopt;
    // An empty selection equals no destination, so without a selection, or without the callback,
    // no row is selected. Without isGated no row is coming soon.
    return {selection == SidebarDestination::of(kind), m_state.isGated && m_state.isGated(kind)};
}

} // namespace Corvane

#include "moc_SidebarNavListModel.cpp"
