#pragma once

// The analytics client of tests, previews and the demo build: keeps every
// captured event in memory, in order.

#include "Platform/Analytics/AnalyticsClient.h"

#include <QList>

#include <optional>

namespace Corvane {

class RecordingAnalyticsClient final : public AnalyticsClient
{
public:
    struct Event
    {
        QString name;
        AnalyticsProperties properties;
        bool operator==(const Event &) const = default;
    };

    void capture(const QString &event, const AnalyticsProperties &properties = {}) override
    {
        m_events.append({event, properties});
    }

    const QList<Event> &events() const { return m_events; }
    // The captured events with this name, in order.
    QList<Event> named(const QString &name) const;
    // The only event with this name; nullopt when there is none or several.
    std::optional<Event> single(const QString &name) const;
    QStringList names() const;
    void clear() { m_events.clear(); }

private:
    QList<Event> m_events;
};

} // namespace Corvane
