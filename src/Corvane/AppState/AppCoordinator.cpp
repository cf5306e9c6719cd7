/*
 * Keeps the navigation state and passes each step that could leave a capturing page through
 * holdsLeaving(). A held step is stored as a closure that usually calls the same method again;
 * confirmLeave() lifts the guard and runs it, keepCapturing() discards it. The pending requests
 * bypass the guard, since setting them moves nothing.
 */
#include "Corvane/AppState/AppCoordinator.h"

#include "Platform/Logging/Logger.h"

#include <algorithm>
#include <utility>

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
    // No guard is set and nobody is connected yet, so this is neither held nor heard; home, the
    // default, returns at once as equal.
    setSelection(selection);
}

void AppCoordinator::setSelection(const std::optional<SidebarDestination> &selection)
{
    if (m_selection == selection)
        return;
    // Asked before anything is changed, so a held selection leaves the state as it was. The
    // closure copies the selection, because the caller's reference may be gone when the user
    // answers.
    if (holdsLeaving(true, false, [this, selection] { setSelection(selection); }))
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
    if (path == m_detailPath)
        return;
    // The guarded page stays when the guarded path is a prefix of the new one: with [A, B]
    // guarded, [A, B, C] passes, while [A] and [A, C] are held. The size test must come first, as
    // std::equal would read past the end of a shorter path.
    const bool keepsGuarded = m_guardedPath && path.size() >= m_guardedPath->size()
        && std::equal(m_guardedPath->begin(), m_guardedPath->end(), path.begin());
    if (holdsLeaving(!keepsGuarded, false, [this, path] { setDetailPath(path); }))
        return;
    assign(m_detailPath, path, [this] { Q_EMIT detailPathChanged(); });
}

void AppCoordinator::pushDetail(const ScreenRequest &page)
{
    // Needs no question: a page put on top leaves the guarded one in place.
    m_detailPath.append(page);
    Q_EMIT detailPathChanged();
}

void AppCoordinator::popDetail()
{
    if (m_detailPath.isEmpty())
        return;
    // Comparing sizes is enough, because the path begins with the guarded one as long as the guard
    // is set. With two guarded pages, a third pops freely and the second is held.
    if (holdsLeaving(m_guardedPath && m_detailPath.size() <= m_guardedPath->size(), false, [this] { popDetail(); }))
        return;
    m_detailPath.removeLast();
    Q_EMIT detailPathChanged();
}

void AppCoordinator::setCaptureGuard(bool guarded)
{
    if (guarded == m_guardedPath.has_value())
        return;
    if (guarded) {
        // A snapshot of the path at this moment, so the capturing page must already be on it;
        // repeated calls with true do not renew it.
        m_guardedPath = m_detailPath;
        return;
    }
    m_guardedPath.reset();
    // The capture ended another way: the question has nothing left to ask.
    keepCapturing();
}

bool AppCoordinator::holdsLeaving(bool leaves, bool quits, std::function<void()> go)
{
    if (!leaves || !m_guardedPath)
        return false;
    static const Logger log = Logger::make(QStringLiteral("Navigation"));
    log.info(u"Leaving the page that records is held for the user's answer (quitting: %1)",
             pub(quits ? QStringLiteral("yes") : QStringLiteral("no")));
    // Only one step is held: a later attempt replaces the earlier one, and confirming runs just
    // the latest.
    m_heldLeave = std::move(go);
    m_heldLeaveQuits = quits;
    Q_EMIT leaveQuestionChanged();
    return true;
}

void AppCoordinator::confirmLeave()
{
    // Taken out before the signal, so listeners already see asksToLeave() as false and a second
    // confirmation finds nothing to run.
    std::function<void()> go = std::exchange(m_heldLeave, nullptr);
    if (!go)
        return;
    m_heldLeaveQuits = false;
    // The guard must go before go() runs, or the repeated step would be held again instead of
    // carried out.
    m_guardedPath.reset();
    Logger::make(QStringLiteral("Navigation")).info(u"Leaving the page that records: confirmed");
    Q_EMIT leaveQuestionChanged();
    go();
}

void AppCoordinator::keepCapturing()
{
    // The guard itself is not touched here, so after the user declines, the next attempt to leave
    // asks again.
    if (!std::exchange(m_heldLeave, nullptr))
        return;
    m_heldLeaveQuits = false;
    Q_EMIT leaveQuestionChanged();
}

void AppCoordinator::requestQuit()
{
    if (holdsLeaving(true, true, [this] { Q_EMIT quitConfirmed(); }))
        return;
    Q_EMIT quitConfirmed();
}

void AppCoordinator::setPendingVoiceMemoTitle(const std::optional<QString> &title)
{
    // An empty title is still a request, distinct from nullopt; clearing a request notifies as
    // well.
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

#include "moc_AppCoordinator.cpp"
