#pragma once

#include <QUrl>

#include <qcoro/qcorotask.h>

namespace Corvane {

// Hands a meeting link to the desktop (browser or meeting application);
// true when the desktop took it.
class MeetingLinkOpener
{
public:
    virtual ~MeetingLinkOpener() = default;
    virtual QCoro::Task<bool> open(QUrl url) = 0;
};

// Through the desktop's URL handlers (xdg-open and friends).
class RealMeetingLinkOpener final : public MeetingLinkOpener
{
public:
    QCoro::Task<bool> open(QUrl url) override;
};

// Records the links and answers the scripted outcome.
class FakeMeetingLinkOpener final : public MeetingLinkOpener
{
public:
    explicit FakeMeetingLinkOpener(bool outcome)
        : m_outcome(outcome)
    {
    }
    QCoro::Task<bool> open(QUrl url) override;
    void setOutcome(bool outcome) { m_outcome = outcome; }
    const QList<QUrl> &openedURLs() const { return m_opened; }

private:
    bool m_outcome;
    QList<QUrl> m_opened;
};

} // namespace Corvane
