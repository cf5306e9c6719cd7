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

} // namespace Corvane
