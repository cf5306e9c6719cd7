/*
 * Lists the sidebar's fixed destinations as rows for QML. What never changes, such as symbol and
 * section, is worked out from the case in data(), while the selected and coming-soon marks are
 * cached in m_rows. Those marks come from the two callbacks in State, and the owner must call
 * refresh() when their answers may have changed.
 */
#include "Corvane/Shell/Views/SidebarNavListModel.h"

namespace Corvane {

using Case = SidebarDestination::Case;

namespace {

// The destinations' titles, for the translation tables; the ids are built
// from the case names at run time.
[[maybe_unused]] const char *const destinationTitles[] = {
    //% "Home"
    QT_TRID_NOOP("sidebar.destination.home"),
    //% "Queue"
    QT_TRID_NOOP("sidebar.destination.queue"),
    //% "Transcriptions"
    QT_TRID_NOOP("sidebar.destination.transcriptions"),
    //% "Dictations"
    QT_TRID_NOOP("sidebar.destination.dictations"),
    //% "Recently Deleted"
    QT_TRID_NOOP("sidebar.destination.recentlyDeleted"),
    //% "Search"
    QT_TRID_NOOP("sidebar.destination.search"),
    //% "Ask Vault"
    QT_TRID_NOOP("sidebar.destination.askVault"),
    //% "Add People"
    QT_TRID_NOOP("sidebar.destination.addPeople"),
    //% "Support"
    QT_TRID_NOOP("sidebar.destination.support"),
    //% "Person"
    QT_TRID_NOOP("detail.person.title"),
    //% "Meeting"
    QT_TRID_NOOP("detail.openMeeting.title"),
};

} // namespace

SidebarNavListModel::SidebarNavListModel(State state, QObject *parent)
    : QAbstractListModel(parent)
    , m_state(std::move(state))
{
    // Row i of m_rows belongs to destinations()[i]; data() and refresh() rely on the two having
    // the same order and length.
    for (const Case kind : destinations())
        m_rows.push_back(compute(kind));
}

const std::vector<Case> &SidebarNavListModel::destinations()
{
    // This order is the order on screen. Home and queue must stay together ahead of
    // transcriptions, which is marked as the start of the second section in data().
    static const std::vector<Case> all{Case::home,   Case::queue,    Case::transcriptions, Case::dictations,
                                       Case::search, Case::askVault, Case::recentlyDeleted};
    return all;
}

int SidebarNavListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarNavListModel::data(const QModelIndex &index, int role) const
{
    // Rejects rows outside the list before they are used to index the two vectors below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Case kind = destinations()[size_t(index.row())];
    const SidebarDestination destination = SidebarDestination::of(kind);
    const Row &row = m_rows[size_t(index.row())];
    switch (role) {
    case DestinationRole:
        return SidebarDestination::caseName(kind);
    case Qt::DisplayRole:
        // Translated on each read, so the text is in the language installed at that moment.
        return qtTrId(destination.titleKey().toLatin1().constData());
    case TitleIdRole:
        return destination.titleKey();
    case SystemImageRole:
        return destination.systemImage();
    case SectionRole:
        return (kind == Case::home || kind == Case::queue) ? QStringLiteral("primary") : QStringLiteral("history");
    case StartsSectionRole:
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
        // Unchanged rows stay silent: when the selection moves from home to search, only rows 0
        // and 4 are signalled and the other five are skipped.
        if (row == m_rows[i])
            continue;
        m_rows[i] = row;
        const QModelIndex changed = index(int(i));
        // Names just the two cached roles, as the others are fixed for a row.
        Q_EMIT dataChanged(changed, changed, {IsSelectedRole, IsComingSoonRole});
    }
}

SidebarNavListModel::Row SidebarNavListModel::compute(Case kind) const
{
    // An unset callback counts as no selection here and as not gated below. An empty selection
    // equals no destination, so no row is marked then.
    const std::optional<SidebarDestination> selection = m_state.selection ? m_state.selection() : std::nullopt;
    return {selection == SidebarDestination::of(kind), m_state.isGated && m_state.isGated(kind)};
}

} // namespace Corvane
