#pragma once

// Makes one batch translator per language pair, or throws (a
// TranslationError when it cannot serve the pair).

#include "Translation/BatchTextTranslator.h"
#include "Translation/TranslationLanguage.h"

#include <memory>

namespace Corvane {

class BatchTextTranslatorFactory
{
public:
    virtual ~BatchTextTranslatorFactory() = default;
    virtual QCoro::Task<std::shared_ptr<BatchTextTranslator>> makeTranslator(TranslationLanguage source,
                                                                             TranslationLanguage target) = 0;
};

} // namespace Corvane
