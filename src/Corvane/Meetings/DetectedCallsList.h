#pragma once

// The detected calls the sidebar shows: one per source id (adding a call
// with an id already listed replaces it in place). Main thread.

#include <QDateTime>
#include <QString>

#include <optional>

namespace Corvane {

struct DetectedCall
{
    enum class Source { calendar, process };

    QString id;
    QString platform;
    std::optional<QString> title;
    Source source = Source::calendar;
    QDateTime detectedAt;
    std::optional<QDateTime> scheduledEndAt;

    bool operator==(const DetectedCall &) const = default;
};

class DetectedCallsList
{
public:
    virtual ~DetectedCallsList() = default;
    virtual void add(const DetectedCall &call) = 0;
    virtual void remove(const QString &id) = 0;
    virtual void removeAll() = 0;
};

} // namespace Corvane
