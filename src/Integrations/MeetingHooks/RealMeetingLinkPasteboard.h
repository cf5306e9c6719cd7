/*
 * Reads links from a clipboard it does not own, so the clipboard must outlive it; a null clipboard
 * reads as no link.
 */
#pragma once

#include "Integrations/MeetingHooks/MeetingLinkPasteboard.h"

class QClipboard;

namespace Corvane {

// The application's clipboard (text/uri-list, then text/plain).
class RealMeetingLinkPasteboard final : public MeetingLinkPasteboard
{
public:
    explicit RealMeetingLinkPasteboard(QClipboard *clipboard)
        : m_clipboard(clipboard)
    {
    }
    QCoro::Task<std::optional<QString>> readLink() override;

private:
    QClipboard *m_clipboard;
};

} // namespace Corvane
