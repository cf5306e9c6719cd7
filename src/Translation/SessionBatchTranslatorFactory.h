#pragma once

// Makes one session batch translator per language pair; no checking here:
// whether the pair can be served shows when the translator runs. Production
// makes unavailable sessions (see UnavailableTranslationSession).

#include "Translation/BatchTextTranslatorFactory.h"
#include "Translation/SessionBatchTranslator.h"

namespace Corvane {

class SessionBatchTranslatorFactory final : public BatchTextTranslatorFactory
{
public:
    // Without a maker, every session is the unavailable one.
    explicit SessionBatchTranslatorFactory(SessionBatchTranslator::SessionMaker makeSession = {});

    QCoro::Task<std::shared_ptr<BatchTextTranslator>> makeTranslator(TranslationLanguage source,
                                                                     TranslationLanguage target) override;

private:
    SessionBatchTranslator::SessionMaker m_makeSession;
};

} // namespace Corvane
