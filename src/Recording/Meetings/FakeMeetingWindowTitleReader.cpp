#include "Recording/Meetings/FakeMeetingWindowTitleReader.h"

namespace Corvane {

QCoro::Task<QStringList> FakeMeetingWindowTitleReader::readTitles(const QString &bundleID)
{
    ++m_reads[bundleID];
    co_return m_titles.value(bundleID);
}

} // namespace Corvane
