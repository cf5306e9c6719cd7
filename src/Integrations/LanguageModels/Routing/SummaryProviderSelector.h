#pragma once

// The container's summary provider, chosen once at start-up. The production
// container passes the local model server's provider and no demo provider:
// it is chosen whether or not the server answers now, and while it cannot,
// its calls fail with the reason (never canned text). The demo container
// passes its canned provider, which is chosen when the local provider is not
// available.

#include "Integrations/LanguageModels/Contracts/SummaryProvider.h"

#include <memory>

namespace Corvane::SummaryProviderSelector {

QCoro::Task<std::shared_ptr<SummaryProvider>> select(std::shared_ptr<SummaryProvider> localProvider,
                                                     std::shared_ptr<SummaryProvider> demoProvider = nullptr);

} // namespace Corvane::SummaryProviderSelector
