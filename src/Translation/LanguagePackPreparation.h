#pragma once

#include <QCoroTask>

namespace Corvane {

// The system's preparation of one language pair for on-device translation:
// returns once the pair is ready (after whatever download the system asks the
// user for); throws when it cannot be made ready.
class LanguagePackPreparation
{
public:
    virtual ~LanguagePackPreparation() = default;
    virtual QCoro::Task<void> prepareTranslation() = 0;
};

} // namespace Corvane
