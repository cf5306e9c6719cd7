#pragma once

// A meeting the application noticed but is not recording: a meeting
// application showing a call (its desktop-file id or executable name as the
// id), or a calendar event with a meeting link about to start (the event's
// source id).

#include <QDateTime>
#include <QString>

#include <optional>

namespace Corvane {

struct DetectedCall
{
    enum class Source { process, calendar };

    QString id;
    QString platform;
    std::optional<QString> title;
    Source source = Source::process;
    QDateTime detectedAt;
    std::optional<QDateTime> scheduledEndAt;

    bool operator==(const DetectedCall &) const = default;
};

} // namespace Corvane
