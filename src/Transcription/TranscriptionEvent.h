#pragma once

#include "Transcription/TranscriptionResultDTO.h"
#include "Transcription/TranscriptionSegmentDTO.h"

#include <QDebug>
#include <QString>

#include <variant>

namespace Corvane {

// What an engine reports on a run's stream. A run that is not cancelled ends
// with exactly one terminal event (Completed or Failed); a cancelled run just
// ends its stream.
struct TranscriptionEvent
{
    // The engine is ready and the run has begun (first event, at most once).
    struct Started
    {
        bool operator==(const Started &) const = default;
    };
    // A confirmed segment: it never changes again and is part of the result.
    struct SegmentEmitted
    {
        TranscriptionSegmentDTO segment;
        bool operator==(const SegmentEmitted &) const = default;
    };
    // The complete current list of tentative segments (live runs only); each
    // one replaces the previous list, an empty list clears it.
    struct UnconfirmedSegmentsUpdated
    {
        TranscriptionSegmentList segments;
        bool operator==(const UnconfirmedSegmentsUpdated &) const = default;
    };
    // Progress as a fraction 0…1. Compared numerically: NaN equals nothing.
    struct Progress
    {
        double fraction = 0;
        bool operator==(const Progress &) const = default;
    };
    struct Completed
    {
        TranscriptionResultDTO result;
        bool operator==(const Completed &) const = default;
    };
    // A human-readable message.
    struct Failed
    {
        QString message;
        bool operator==(const Failed &) const = default;
    };

    using Payload = std::variant<Started, SegmentEmitted, UnconfirmedSegmentsUpdated, Progress, Completed, Failed>;

    enum class Kind { Started, SegmentEmitted, UnconfirmedSegmentsUpdated, Progress, Completed, Failed };

    Payload payload;

    static TranscriptionEvent started() { return {Started{}}; }
    static TranscriptionEvent segmentEmitted(TranscriptionSegmentDTO segment)
    {
        return {SegmentEmitted{std::move(segment)}};
    }
    static TranscriptionEvent unconfirmedSegmentsUpdated(TranscriptionSegmentList segments)
    {
        return {UnconfirmedSegmentsUpdated{std::move(segments)}};
    }
    static TranscriptionEvent progress(double fraction) { return {Progress{fraction}}; }
    static TranscriptionEvent completed(TranscriptionResultDTO result) { return {Completed{std::move(result)}}; }
    static TranscriptionEvent failed(QString message) { return {Failed{std::move(message)}}; }

    Kind kind() const { return static_cast<Kind>(payload.index()); }
    bool isTerminal() const { return kind() == Kind::Completed || kind() == Kind::Failed; }

    // The payload of one case, or nullptr when the event is another case.
    template<typename Case>
    const Case *as() const
    {
        return std::get_if<Case>(&payload);
    }

    bool operator==(const TranscriptionEvent &) const = default;
};

// For test failure messages and logs: "started", "segmentEmitted(0–1 \"hi\")"…
QString describe(const TranscriptionEvent &event);
QDebug operator<<(QDebug debug, const TranscriptionEvent &event);
void PrintTo(const TranscriptionEvent &event, std::ostream *os);

} // namespace Corvane
