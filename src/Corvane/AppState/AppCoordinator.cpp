#include "Corvane/AppState/AppCoordinator.h"

namespace Corvane {

namespace {

// Stores `value` and tells `notify` when it differs from what was there.
template<typename T, typename Notify>
void assign(T &stored, const T &value, Notify notify)
{
    if (stored == value)
        return;
    stored = value;
    notify();
}

} // namespace

AppCoordinator::AppCoordinator(std::optional<SidebarDestination> selection, QObject *parent)
    : QObject(parent)
    , m_selection(SidebarDestination::of(SidebarDestination::Case::home))
{
    setSelection(selection);
}

void AppCoordinator::setSelection(const std::optional<SidebarDestination> &selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    // A new destination starts at its root. The path is cleared before the
    // change is announced: a screen made for the destination may open a page
    // as it is made (a transcript asked for by the tray or a link), and that
    // page must outlive the announcement.
    setDetailPath({});
    Q_EMIT selectionChanged();
}

void AppCoordinator::setDetailPath(const QList<ScreenRequest> &path)
{
    assign(m_detailPath, path, [this] { Q_EMIT detailPathChanged(); });
}

void AppCoordinator::pushDetail(const ScreenRequest &page)
{
    m_detailPath.append(page);
    Q_EMIT detailPathChanged();
}

void AppCoordinator::popDetail()
{
    if (m_detailPath.isEmpty())
        return;
    m_detailPath.removeLast();
    Q_EMIT detailPathChanged();
}

void AppCoordinator::setPendingVoiceMemoTitle(const std::optional<QString> &title)
{
    assign(m_pendingVoiceMemoTitle, title, [this] { Q_EMIT pendingVoiceMemoTitleChanged(); });
}

void AppCoordinator::setPendingTranscriptID(const std::optional<QUuid> &id)
{
    assign(m_pendingTranscriptID, id, [this] { Q_EMIT pendingTranscriptIDChanged(); });
}

void AppCoordinator::setPendingSearchQuery(const std::optional<QString> &query)
{
    assign(m_pendingSearchQuery, query, [this] { Q_EMIT pendingSearchQueryChanged(); });
}

void AppCoordinator::setPendingSegmentID(const std::optional<QUuid> &id)
{
    assign(m_pendingSegmentID, id, [this] { Q_EMIT pendingSegmentIDChanged(); });
}

} // namespace Corvane
