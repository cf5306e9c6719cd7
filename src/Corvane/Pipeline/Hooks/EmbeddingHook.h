#pragma once

// Adds a saved transcript's segments to the semantic-search index when
// "ai.embedding.autoIndex" is on (the default). Segments already indexed for
// the provider's model version are skipped by the service.

#include "Corvane/Pipeline/PostTranscribeHook.h"

#include <memory>

namespace Corvane {

class EmbeddingService;
class UserDefaults;

class EmbeddingHook final : public PostTranscribeHook
{
public:
    EmbeddingHook(std::shared_ptr<EmbeddingService> service, UserDefaults &defaults);

    QCoro::Task<void> run(PostTranscribeContext context) override;

private:
    std::shared_ptr<EmbeddingService> m_service;
    UserDefaults &m_defaults;
};

} // namespace Corvane
