#pragma once

// A summary provider whose summary can also be followed while it is written.
// streamSummary() returns at once; the stream never ends with an error (a
// failure is one Failed event) and dropping it stops the provider's work.
// Providers that can only summarise in one shot serve it with
// oneShotSummaryStream().

#include "Integrations/LanguageModels/Contracts/SummaryProvider.h"
#include "Integrations/LanguageModels/Contracts/SummaryStreamEvent.h"

#include <memory>

namespace Corvane {

class StreamingSummaryProvider : public SummaryProvider
{
public:
    virtual SummaryEventStream streamSummary(SummaryInput input, std::optional<QString> promptTemplate) = 0;
};

// The stream of a one-shot provider: Started, then Completed with the result
// of summarize() or Failed with its error (an error that is not a
// SummaryError becomes providerFailed with its text). No Delta is sent. A
// reader that goes away cancels the summarize() call. The stream keeps the
// provider alive until it finishes.
SummaryEventStream oneShotSummaryStream(std::shared_ptr<SummaryProvider> provider, SummaryInput input,
                                        std::optional<QString> promptTemplate);

} // namespace Corvane
