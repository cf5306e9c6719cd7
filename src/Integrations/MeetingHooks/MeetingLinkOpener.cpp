/*
 * Passes the URL to QDesktopServices and returns its answer, which tells whether the desktop
 * accepted the request.
 */
#include "Integrations/MeetingHooks/MeetingLinkOpener.h"

#include <QDesktopServices>

namespace Corvane {

QCoro::Task<bool> RealMeetingLinkOpener::open(QUrl url)
{
    co_return QDesktopServices::openUrl(url);
}

QCoro::Task<bool> FakeMeetingLinkOpener::open(QUrl url)
{
    m_opened.append(url);
    co_return m_outcome;
}

} // namespace Corvane
