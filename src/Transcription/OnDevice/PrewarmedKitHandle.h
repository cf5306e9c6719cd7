#pragma once

#include "Platform/Speech/SpeechPipeline.h"

#include <QUrl>

#include <memory>

namespace Corvane {

// An already loaded speech pipeline handed to an on-device engine. Whoever
// holds a handle keeps the pipeline alive.
struct PrewarmedKitHandle
{
    std::shared_ptr<SpeechPipeline> kit;
    QUrl folderURL; // the model folder the pipeline was loaded from

    bool operator==(const PrewarmedKitHandle &) const = default;
};

} // namespace Corvane
