#pragma once

#include "Transcription/TranscriptionResultDTO.h"

#include <QString>

#include <variant>

namespace Corvane {

// A submission or poll answer: either the finished transcript or a job that
// is still running on the server.
struct CloudSTTPollOrCompleted
{
    struct Completed
    {
        TranscriptionResultDTO result;
        bool operator==(const Completed &) const = default;
    };
    struct Pending
    {
        QString jobID;
        bool operator==(const Pending &) const = default;
    };

    std::variant<Completed, Pending> value;

    static CloudSTTPollOrCompleted completed(TranscriptionResultDTO result) { return {Completed{std::move(result)}}; }
    static CloudSTTPollOrCompleted pending(QString jobID) { return {Pending{std::move(jobID)}}; }

    const Completed *asCompleted() const { return std::get_if<Completed>(&value); }
    const Pending *asPending() const { return std::get_if<Pending>(&value); }

    bool operator==(const CloudSTTPollOrCompleted &) const = default;
};

} // namespace Corvane
