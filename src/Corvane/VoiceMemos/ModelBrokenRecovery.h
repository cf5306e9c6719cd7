#pragma once

// The offer made when the default speech model failed its check: which model
// and part failed and why, and an installed model to switch to, if any. Two
// offers are equal when the four texts are and their fallbacks are the same
// row (or both absent).

#include "Models/InstalledModel.h"

#include <QString>

#include <memory>

namespace Corvane {

struct ModelBrokenRecovery
{
    QString variantID;
    QString displayName;
    QString subbundle;
    QString reason;
    std::shared_ptr<InstalledModel> fallback;

    bool operator==(const ModelBrokenRecovery &other) const
    {
        const bool sameFallback = (!fallback && !other.fallback)
            || (fallback && other.fallback && fallback->persistentModelID() == other.fallback->persistentModelID());
        return variantID == other.variantID && displayName == other.displayName && subbundle == other.subbundle
            && reason == other.reason && sameFallback;
    }
};

} // namespace Corvane
