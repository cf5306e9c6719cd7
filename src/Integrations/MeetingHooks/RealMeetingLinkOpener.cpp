/*
 * Passes the URL to the desktop and returns whether it was accepted, without suspending.
 */
#include "Integrations/MeetingHooks/RealMeetingLinkOpener.h"

#include <QDesktopServices>

namespace Corvane {

QCoro::Task<bool> RealMeetingLinkOpener::open(QUrl url)
{
    co_return QDesktopServices::openUrl(url);
}

} // namespace Corvane
