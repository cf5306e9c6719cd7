#pragma once

// Translates a batch of texts for one language pair. Answers are meant to
// correspond one to one, in order; callers check the count.

#include <QCoroTask>
#include <QStringList>

namespace Corvane {

class BatchTextTranslator
{
public:
    virtual ~BatchTextTranslator() = default;
    virtual QCoro::Task<QStringList> translate(QStringList texts) = 0;
};

} // namespace Corvane
