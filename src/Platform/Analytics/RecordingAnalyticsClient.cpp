/*
 * Answers queries by scanning the captured list from its start and returning copies, so a later
 * capture or clear() leaves earlier results unchanged.
 */
#include "Platform/Analytics/RecordingAnalyticsClient.h"

#include <QStringList>

namespace Corvane {

QList<RecordingAnalyticsClient::Event> RecordingAnalyticsClient::named(const QString &name) const
{
    QList<Event> result;
    for (const auto &event : m_events) {
        if (event.name == name)
            result.append(event);
    }
    return result;
}

std::optional<RecordingAnalyticsClient::Event> RecordingAnalyticsClient::single(const QString &name) const
{
    const auto found = named(name);
    // Two matches give nullopt just as none does, so a duplicate is not mistaken for one event.
    if (found.size() != 1)
        return std::nullopt;
    return found.front();
}

QStringList RecordingAnalyticsClient::names() const
{
    QStringList result;
    for (const auto &event : m_events)
        result.append(event.name);
    return result;
}

} // namespace Corvane
