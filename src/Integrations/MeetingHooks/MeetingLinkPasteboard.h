#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QClipboard;

namespace Corvane {

// The text to check for a meeting link: a URL on the clipboard wins over
// plain text; the plain text is returned as it is (untrimmed, maybe empty),
// nothing when the clipboard holds neither.
class MeetingLinkPasteboard
{
public:
    virtual ~MeetingLinkPasteboard() = default;
    virtual QCoro::Task<std::optional<QString>> readLink() = 0;
};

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

class FakeMeetingLinkPasteboard final : public MeetingLinkPasteboard
{
public:
    explicit FakeMeetingLinkPasteboard(std::optional<QString> staged = std::nullopt)
        : m_staged(std::move(staged))
    {
    }
    QCoro::Task<std::optional<QString>> readLink() override;
    void stage(std::optional<QString> text) { m_staged = std::move(text); }
    int readCallCount() const { return m_reads; }

private:
    std::optional<QString> m_staged;
    int m_reads = 0;
};

} // namespace Corvane
