#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace Corvane {

// The titles of an application's windows (in the window manager's order,
// duplicates kept, empty titles left out). Never fails: a desktop whose
// windows cannot be read yields no titles.
class MeetingWindowTitleReader
{
public:
    virtual ~MeetingWindowTitleReader() = default;
    virtual QCoro::Task<QStringList> readTitles(const QString &bundleID) = 0;
};

} // namespace Corvane
