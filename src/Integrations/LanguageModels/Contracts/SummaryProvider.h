#pragma once

// The interface of one-shot summary work: a summary (with optional extra
// instructions from a prompt template), action items and decisions of one
// SummaryInput. Providers fail only with SummaryError. Callers ask
// isAvailable() before they summarise; cancelling `token` stops the work and
// throws CancelledError.

#include "Integrations/LanguageModels/Contracts/SummaryError.h"
#include "Integrations/LanguageModels/Contracts/SummaryInput.h"
#include "Integrations/LanguageModels/Contracts/SummaryResult.h"
#include "Models/ActionItem.h"
#include "Models/Decision.h"
#include "Platform/Cancellation.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace Corvane {

class SummaryProvider
{
public:
    virtual ~SummaryProvider() = default;

    // The provider's name for logs and screens.
    virtual QString displayName() const = 0;
    // Whether the provider can serve a request now.
    virtual QCoro::Task<bool> isAvailable() = 0;
    // A summary; `promptTemplate` adds the user's instructions to the provider's own.
    virtual QCoro::Task<SummaryResult> summarize(SummaryInput input, std::optional<QString> promptTemplate,
                                                 CancellationToken token = {}) = 0;
    virtual QCoro::Task<QList<ActionItem>> extractActionItems(SummaryInput input, CancellationToken token = {}) = 0;
    virtual QCoro::Task<QList<Decision>> extractDecisions(SummaryInput input, CancellationToken token = {}) = 0;
};

} // namespace Corvane
