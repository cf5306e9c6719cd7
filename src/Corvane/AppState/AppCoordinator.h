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
// shown next finds it; the reader clears it once taken. Main thread.

#include "Corvane/AppState/ScreenRequest.h"
#include "Corvane/AppState/SidebarDestination.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QList>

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

private:
    std::optional<SidebarDestination> m_selection;
    QList<ScreenRequest> m_detailPath;
    std::optional<QString> m_pendingVoiceMemoTitle;
    std::optional<QUuid> m_pendingTranscriptID;
    std::optional<QString> m_pendingSearchQuery;
    std::optional<QUuid> m_pendingSegmentID;
};

} // namespace Corvane
