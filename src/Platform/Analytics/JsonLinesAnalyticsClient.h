#pragma once

// The analytics client of this build: nothing leaves the machine. Each event
// is appended to a JSON-lines file as one object
//   {"event":"transcription_completed","properties":{...},"timestamp":"2026-…Z"}
// with the property kinds kept (strings, integers, doubles, Booleans). A
// write that fails is logged once per failure and the event dropped; capture
// never throws.

#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Logging/Logger.h"

#include <functional>

class QDateTime;

namespace Corvane {

class JsonLinesAnalyticsClient final : public AnalyticsClient
{
public:
    using Clock = std::function<QDateTime()>;

    // Appends to `filePath` (its folder is created on the first event).
    explicit JsonLinesAnalyticsClient(QString filePath, Clock clock = {});

    // The app's events file: AppPaths::appDataDir()/analytics/events.jsonl.
    static QString defaultFilePath();

    void capture(const QString &event, const AnalyticsProperties &properties = {}) override;

    const QString &filePath() const { return m_filePath; }

    // One event as the line written for it (without the newline).
    static QByteArray encodeLine(const QString &event, const AnalyticsProperties &properties,
                                 const QDateTime &timestamp);

private:
    QString m_filePath;
    Clock m_clock;
    Logger m_log;
};

} // namespace Corvane
