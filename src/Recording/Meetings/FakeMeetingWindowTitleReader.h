#pragma once

#include "Recording/Meetings/MeetingWindowTitleReader.h"

#include <QHash>

namespace Corvane {

// Titles scripted per bundle id; an unknown id has none.
class FakeMeetingWindowTitleReader final : public MeetingWindowTitleReader
{
public:
    QCoro::Task<QStringList> readTitles(const QString &bundleID) override;
    void setTitles(const QStringList &titles, const QString &bundleID) { m_titles.insert(bundleID, titles); }
    int readCount(const QString &bundleID) const { return m_reads.value(bundleID); }

private:
    QHash<QString, QStringList> m_titles;
    QHash<QString, int> m_reads;
};

} // namespace Corvane
