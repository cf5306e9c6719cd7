/*
 * Hands a transcript's segments to the embedding service if the setting allows it. Indexing is
 * best effort: a standard exception from the service is logged and goes no further, so the caller
 * sees a normal finish. The settings are held by reference and must outlive the hook.
 */
#include "Corvane/Pipeline/Hooks/EmbeddingHook.h"

#include "Corvane/Pipeline/PipelineSettings.h"
#include "Integrations/Search/EmbeddingService.h"
#include "Models/Transcript.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

namespace {

const Logger &embeddingHookLog()
{
    static const auto log = Logger::make(QStringLiteral("EmbeddingHook"));
    return log;
}

} // namespace

EmbeddingHook::EmbeddingHook(std::shared_ptr<EmbeddingService> service, UserDefaults &defaults)
    : m_service(std::move(service))
    , m_defaults(defaults)
{
}

QCoro::Task<void> EmbeddingHook::run(PostTranscribeContext context)
{
    // Read on each run, so a changed setting applies from the next transcript on.
    if (!m_defaults.value(PipelineSettings::embeddingAutoIndex)) {
        embeddingHookLog().debug(u"Embedding hook skipped: ai.embedding.autoIndex toggle off.");
        co_return;
    }
    const auto segments = context.transcript->segments();
    // Carries the error text out of the handler; an empty optional after the try block means that
    // indexing succeeded.
    std::optional<QString> failure;
    try {
        auto indexing = m_service->indexSegments(segments, context.cancellation);
        co_await std::move(indexing);
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    if (failure) {
        embeddingHookLog().error(u"Embedding hook failed (best-effort): %1", pub(*failure));
        co_return;
    }
    // Counts the segments handed to the service, including those it skipped as already indexed.
    embeddingHookLog().info(u"Embedding hook indexed %1 segment(s) for transcript %2.", pub(qsizetype(segments.size())),
                            pub(uuidText(context.transcript->id())));
}

} // namespace Corvane
