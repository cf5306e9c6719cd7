#pragma once

#include "Transcription/Prewarm/PrewarmEligibility.h"

#include <QString>

#include <chrono>
#include <variant>

namespace Corvane {

struct PrewarmError
{
    enum class Code { engineLoadFailed, modelStoreUnavailable, hardwareIneligible };
    Code code = Code::engineLoadFailed;
    QString message; // engineLoadFailed: the load error's description

    static PrewarmError engineLoadFailed(QString message) { return {Code::engineLoadFailed, std::move(message)}; }
    bool operator==(const PrewarmError &) const = default;
};

// What one prewarm call did.
struct PrewarmOutcome
{
    // A pipeline was loaded and is now held.
    struct Success
    {
        std::chrono::nanoseconds elapsed{};
        bool operator==(const Success &) const = default;
    };
    // The gate said no, or there is no model to load.
    struct SkippedDueTo
    {
        PrewarmSkipReason reason;
        bool operator==(const SkippedDueTo &) const = default;
    };
    struct Failed
    {
        PrewarmError error;
        bool operator==(const Failed &) const = default;
    };
    // A pipeline was already held; nothing was done.
    struct AlreadyWarm
    {
        bool operator==(const AlreadyWarm &) const = default;
    };

    std::variant<Success, SkippedDueTo, Failed, AlreadyWarm> value;

    template<typename Case>
    const Case *as() const
    {
        return std::get_if<Case>(&value);
    }

    // For the callers' log lines, e.g. "skippedDueTo(lowMemory)".
    QString text() const;

    bool operator==(const PrewarmOutcome &) const = default;
};

} // namespace Corvane
