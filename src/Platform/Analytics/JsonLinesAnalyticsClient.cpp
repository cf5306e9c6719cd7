/*
 * Encodes each event as one line of JSON and appends it to a file that is opened anew for every
 * capture, so no handle or buffer outlives the call. capture() takes the time from the clock,
 * encodeLine() builds the text, and a failed open or short write ends in a log entry.
 */
#include "Platform/Analytics/JsonLinesAnalyticsClient.h"

#include "Platform/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace Corvane {

// An empty clock is replaced by the current UTC time, so m_clock can be called without a check.
JsonLinesAnalyticsClient::JsonLinesAnalyticsClient(QString filePath, Clock clock)
    : m_filePath(std::move(filePath))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , m_log(Logger::make(QStringLiteral("Analytics")))
{
}

QString JsonLinesAnalyticsClient::defaultFilePath()
{
    return QDir(AppPaths::appDataDir()).filePath(QStringLiteral("analytics/events.jsonl"));
}

QByteArray JsonLinesAnalyticsClient::encodeLine(const QString &event, const AnalyticsProperties &properties,
                                                const QDateTime &timestamp)
{
    nlohmann::ordered_json props = nlohmann::ordered_json::object();
    for (const auto &[name, value] : properties) {
        const std::string key = name.toStdString();
        std::visit(
            [&](const auto &v) {
                using T = std::decay_t<decltype(v)>;
                // Text goes in as UTF-8; the other kinds keep their own type, so an integer 3 is
                // written as 3 and a double as 3.0.
                if constexpr (std::is_same_v<T, QString>)
                    props[key] = v.toStdString();
                else
                    props[key] = v;
            },
            value);
    }
    // Keys keep the order of insertion here, and line breaks inside strings are escaped, so one
    // event stays on one line.
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["event"] = event.toStdString();
    line["properties"] = std::move(props);
    line["timestamp"] = timestamp.toUTC().toString(Qt::ISODateWithMs).toStdString();
    // Invalid UTF-8 in a property (a file name, say) is replaced, never thrown.
    return QByteArray::fromStdString(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void JsonLinesAnalyticsClient::capture(const QString &event, const AnalyticsProperties &properties)
{
    const QByteArray line = encodeLine(event, properties, m_clock()) + '\n';
    // Opening a file does not create its folders, so they are made first, again at each event in
    // case they were removed.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QFile file(m_filePath);
    // Append-only and one write per line, so concurrent writers never mix
    // halves of two lines.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size()) {
        m_log.error(u"Dropped analytics event %1: %2", pub(event), pub(file.errorString()));
    }
}

} // namespace Corvane
