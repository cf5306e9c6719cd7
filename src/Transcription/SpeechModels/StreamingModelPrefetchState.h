#pragma once

#include "Platform/RawEnum.h"

#include <QString>

#include <optional>

namespace Corvane {

// Where a background install of the streaming model stands.
struct StreamingModelPrefetchState
{
    enum class Kind { idle, preparing, downloading, completed, skipped, failed };
    // Why there was nothing to download. Raw values equal the case names.
    enum class SkipReason { unsupportedHost, alreadyInstalled, catalogMissingVariant };

    Kind kind = Kind::idle;
    double progress = 0.0;                // downloading: the last fraction reported
    QString displayName;                  // downloading: the catalog entry's name
    QString variantID;                    // completed
    std::optional<SkipReason> skipReason; // skipped
    QString failure;                      // failed: the text of the failure

    static StreamingModelPrefetchState idle() { return {}; }
    static StreamingModelPrefetchState preparing() { return of(Kind::preparing); }
    static StreamingModelPrefetchState downloading(double progress, QString displayName)
    {
        auto state = of(Kind::downloading);
        state.progress = progress;
        state.displayName = std::move(displayName);
        return state;
    }
    static StreamingModelPrefetchState completed(QString variantID)
    {
        auto state = of(Kind::completed);
        state.variantID = std::move(variantID);
        return state;
    }
    static StreamingModelPrefetchState skipped(SkipReason reason)
    {
        auto state = of(Kind::skipped);
        state.skipReason = reason;
        return state;
    }
    static StreamingModelPrefetchState failed(QString failure)
    {
        auto state = of(Kind::failed);
        state.failure = std::move(failure);
        return state;
    }

    bool operator==(const StreamingModelPrefetchState &) const = default;

private:
    static StreamingModelPrefetchState of(Kind kind)
    {
        StreamingModelPrefetchState state;
        state.kind = kind;
        return state;
    }
};

CORVANE_RAW_ENUM_NAMES(StreamingModelPrefetchState::SkipReason, unsupportedHost, alreadyInstalled,
                       catalogMissingVariant)
CORVANE_RAW_ENUM_NAMES(StreamingModelPrefetchState::Kind, idle, preparing, downloading, completed, skipped, failed)

} // namespace Corvane
