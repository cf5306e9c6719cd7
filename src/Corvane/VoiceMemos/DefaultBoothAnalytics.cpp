/*
 * Forwards each booth event straight to the shared analytics client as one named capture with two
 * properties. Nothing is stored or combined between calls, and without a client each call does
 * nothing, so the booth can report events without checking whether analytics is present.
 */
#include "Corvane/VoiceMemos/DefaultBoothAnalytics.h"

#include "Platform/Analytics/AnalyticsClient.h"

namespace Corvane {

DefaultBoothAnalytics::DefaultBoothAnalytics(std::shared_ptr<AnalyticsClient> analytics)
    : m_analytics(std::move(analytics))
{
}

// The index and duration are passed on exactly as the caller gives them, with no range check or
// rounding.
void DefaultBoothAnalytics::takeStarted(qint64 takeIndex, double recordingDurationSeconds)
{
    if (m_analytics)
        m_analytics->capture(QStringLiteral("recording_take_started"),
                             {{QStringLiteral("take_index"), takeIndex},
                              {QStringLiteral("recording_duration_seconds"), recordingDurationSeconds}});
}

// Reports only whether a label exists; its text does not reach this class.
void DefaultBoothAnalytics::markerDropped(double timecodeSeconds, bool hasLabel)
{
    if (m_analytics)
        m_analytics->capture(
            QStringLiteral("recording_marker_dropped"),
            {{QStringLiteral("timecode_seconds"), timecodeSeconds}, {QStringLiteral("has_label"), hasLabel}});
}

void DefaultBoothAnalytics::markerUndone(double timecodeSeconds, qint64 elapsedSinceDropMs)
{
    if (m_analytics)
        m_analytics->capture(QStringLiteral("recording_marker_undone"),
                             {{QStringLiteral("timecode_seconds"), timecodeSeconds},
                              {QStringLiteral("elapsed_since_drop_ms"), elapsedSinceDropMs}});
}

// Carries the note's length, not its body.
void DefaultBoothAnalytics::noteAttached(double timecodeSeconds, qint64 bodyLength)
{
    if (m_analytics)
        m_analytics->capture(
            QStringLiteral("recording_note_attached"),
            {{QStringLiteral("timecode_seconds"), timecodeSeconds}, {QStringLiteral("body_length"), bodyLength}});
}

} // namespace Corvane
