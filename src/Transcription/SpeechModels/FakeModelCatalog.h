#pragma once

#include "Transcription/SpeechModels/ModelCatalog.h"

namespace Corvane {

// Demo build: always the curated list; never touches the network.
class FakeModelCatalog final : public ModelCatalog
{
public:
    QCoro::Task<std::vector<ModelCatalogEntry>> availableModels() override { co_return curatedCatalog(); }
    QCoro::Task<std::optional<ModelCatalogEntry>> recommendedDefault() override
    {
        co_return firstRecommended(curatedCatalog());
    }
};

} // namespace Corvane
