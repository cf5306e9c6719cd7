#pragma once

// A snapshot of one stored recording for automation pickers: identifier,
// the stored title (absent when empty), creation date and length.

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace Corvane {

class Recording;

struct RecordingEntity
{
    QUuid id;
    std::optional<QString> title;
    QDateTime createdAt;
    double durationSeconds = 0.0;

    static RecordingEntity from(const Recording &recording);
    // The title, else the formatted creation date.
    QString displayTitle() const;
    // {"id", "title" (the display title), "createdAt", "durationSeconds"}
    QJsonObject toJson() const;

    friend bool operator==(const RecordingEntity &, const RecordingEntity &) = default;
};

} // namespace Corvane
