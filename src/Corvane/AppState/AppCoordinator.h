#pragma once

// The navigation state every screen of the main window shares: the sidebar
// selection, the detail column's path, and the requests left by links,
// automation and other screens for the screen that picks them up (a voice
// memo title, a transcript to open, a search query, a segment to show).
//
// Every property notifies only on a real change. Selecting a different
// destination (another case, or the same page of another record, or none)
// empties the detail path, notifying the path's readers only when it was not
// empty; selecting the destination already selected keeps a pushed screen
// open. Writers set a pending request before the selection, so the screen
// shown next finds it; the reader clears it once taken.
//
// A page that holds a running capture guards leaving it (setCaptureGuard):
// while it is guarded, another destination, a path without that page, or
// quitting is held and asked about first (leaveQuestionChanged);
// confirmLeave() goes on with what was held, keepCapturing() drops it. Main
// thread.

#include "Corvane/AppState/ScreenRequest.h"
#include "Corvane/AppState/SidebarDestination.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QList>

#include <functional>
#include <optional>

namespace Corvane {

class AppCoordinator : public QObject
{
    Q_OBJECT

public:
    explicit AppCoordinator(
        std::optional<SidebarDestination> selection = SidebarDestination::of(SidebarDestination::Case::home),
        QObject *parent = nullptr);

    const std::optional<SidebarDestination> &selection() const { return m_selection; }
    void setSelection(const std::optional<SidebarDestination> &selection);

    // The detail column's stack of pages pushed above the selected
    // destination's screen, oldest first; empty shows that screen.
    const QList<ScreenRequest> &detailPath() const { return m_detailPath; }
    void setDetailPath(const QList<ScreenRequest> &path);
    // Changes in place always notify.
    void pushDetail(const ScreenRequest &page);
    // Removes the newest page; nothing when the path is empty.
    void popDetail();

    // The newest page of the path holds a running capture (true) or no
    // longer does (false).
    void setCaptureGuard(bool guarded);
    bool isCaptureGuarded() const { return m_guardedPath.has_value(); }
    // A navigation or a quit is held until the user answers.
    bool asksToLeave() const { return bool(m_heldLeave); }
    // What is held is quitting the program.
    bool leaveQuits() const { return m_heldLeaveQuits; }
    void confirmLeave();
    void keepCapturing();
    // quitConfirmed() now, or once the user confirms ending the capture.
    void requestQuit();

    const std::optional<QString> &pendingVoiceMemoTitle() const { return m_pendingVoiceMemoTitle; }
    void setPendingVoiceMemoTitle(const std::optional<QString> &title);
    const std::optional<QUuid> &pendingTranscriptID() const { return m_pendingTranscriptID; }
    void setPendingTranscriptID(const std::optional<QUuid> &id);
    const std::optional<QString> &pendingSearchQuery() const { return m_pendingSearchQuery; }
    void setPendingSearchQuery(const std::optional<QString> &query);
    // The segment the transcript page opened next should show (a citation
    // or a person's line); the page clears it once taken.
    const std::optional<QUuid> &pendingSegmentID() const { return m_pendingSegmentID; }
    void setPendingSegmentID(const std::optional<QUuid> &id);

Q_SIGNALS:
    void selectionChanged();
    void detailPathChanged();
    void pendingVoiceMemoTitleChanged();
    void pendingTranscriptIDChanged();
    void pendingSearchQueryChanged();
    void pendingSegmentIDChanged();
    void leaveQuestionChanged();
    // The program may end now.
    void quitConfirmed();

private:
    // Holds `go` for the user's answer when the guarded page would go.
    bool holdsLeaving(bool leaves, bool quits, std::function<void()> go);

    std::optional<SidebarDestination> m_selection;
    QList<ScreenRequest> m_detailPath;
    std::optional<QString> m_pendingVoiceMemoTitle;
    std::optional<QUuid> m_pendingTranscriptID;
    std::optional<QString> m_pendingSearchQuery;
    std::optional<QUuid> m_pendingSegmentID;
    // The path up to and with the guarded page, while one is guarded.
    std::optional<QList<ScreenRequest>> m_guardedPath;
    std::function<void()> m_heldLeave;
    bool m_heldLeaveQuits = false;
};

} // namespace Corvane
