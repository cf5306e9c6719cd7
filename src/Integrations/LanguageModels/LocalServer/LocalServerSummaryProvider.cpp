/*
 * Answers each request in two steps: requireAvailable() asks the server about the model, then
 * freshProvider() builds a CloudLLMSummaryProvider for that one call, whose result is awaited and
 * returned. The calls share only the server and the session. Streaming is the one-shot summary
 * wrapped as events, so it adds no request logic of its own.
 */
#include "Integrations/LanguageModels/LocalServer/LocalServerSummaryProvider.h"

#include "Integrations/LanguageModels/Config/CloudProviderConfigError.h"
#include "Integrations/LanguageModels/LocalServer/LocalModelServer.h"
#include "Integrations/LanguageModels/LocalServer/LocalServerSummaryPrompts.h"
#include "Integrations/LanguageModels/Providers/CloudLLMSummaryProvider.h"

namespace Corvane {

LocalServerSummaryProvider::LocalServerSummaryProvider(std::shared_ptr<LocalModelServer> server,
                                                       std::shared_ptr<HttpSession> session)
    : m_server(std::move(server))
    , m_session(std::move(session))
{
}

QCoro::Task<bool> LocalServerSummaryProvider::isAvailable()
{
    auto asking = m_server->availability();
    const LocalServerAvailability availability = co_await std::move(asking);
    co_return availability.available;
}

QCoro::Task<void> LocalServerSummaryProvider::requireAvailable(CancellationToken token)
{
    auto asking = m_server->availability();
    const LocalServerAvailability availability = co_await std::move(asking);
    // Checked after the wait and before the answer is used, so a cancel that came in meanwhile
    // ends the call as cancelled, not as modelUnavailable. The token is not handed to
    // availability(), so this is the first point at which a cancel takes effect.
    token.throwIfCancelled();
    if (!availability.available)
        throw SummaryError::modelUnavailable(availability.reason);
}

namespace {

// The server's endpoint and reply readers, asked with the on-device
// provider's own instructions and transcript prompts.
CloudLLMSummaryProvider freshProvider(const LocalModelServer &server, const std::shared_ptr<HttpSession> &session)
{
    try {
        CloudProviderConfig config = server.providerConfig(LocalServerSummaryProvider::name);
        // Replaces the configuration's body builder with the on-device prompts. The model name is
        // copied into the closure, so the builder holds no reference to `server` and every body it
        // makes names the same model.
        config.buildBody = [model = server.model()](const SummaryInput &input, const QString &promptTemplate,
                                                    StructuredShape shape) {
            return LocalServerSummaryPrompts::body(input, promptTemplate, shape, model);
        };
        return CloudLLMSummaryProvider(std::move(config), session);
    } catch (const CloudProviderConfigError &) {
        // A rejected address becomes the same error kind as a missing model, so callers need no
        // separate case for configuration errors.
        throw SummaryError::modelUnavailable(QStringLiteral("The local model server address is not a valid URL."));
    }
}

} // namespace

QCoro::Task<SummaryResult> LocalServerSummaryProvider::summarize(SummaryInput input,
                                                                 std::optional<QString> promptTemplate,
                                                                 CancellationToken token)
{
    auto checking = requireAvailable(token);
    co_await std::move(checking);
    // Reached only when the check did not throw. The provider is a local of this coroutine, so it
    // stays alive across the co_await below while its own task runs. This object must stay alive
    // too, because m_server and m_session are read after the first wait.
    CloudLLMSummaryProvider provider = freshProvider(*m_server, m_session);
    auto work = provider.summarize(std::move(input), std::move(promptTemplate), token);
    SummaryResult result = co_await std::move(work);
    co_return result;
}

QCoro::Task<QList<ActionItem>> LocalServerSummaryProvider::extractActionItems(SummaryInput input,
                                                                              CancellationToken token)
{
    // Same order as summarize(): check first, then build the provider. There is no template
    // argument, so a chosen prompt does not affect action items.
    auto checking = requireAvailable(token);
    co_await std::move(checking);
    CloudLLMSummaryProvider provider = freshProvider(*m_server, m_session);
    auto work = provider.extractActionItems(std::move(input), token);
    QList<ActionItem> items = co_await std::move(work);
    co_return items;
}

QCoro::Task<QList<Decision>> LocalServerSummaryProvider::extractDecisions(SummaryInput input, CancellationToken token)
{
    auto checking = requireAvailable(token);
    co_await std::move(checking);
    CloudLLMSummaryProvider provider = freshProvider(*m_server, m_session);
    auto work = provider.extractDecisions(std::move(input), token);
    QList<Decision> items = co_await std::move(work);
    co_return items;
}

SummaryEventStream LocalServerSummaryProvider::streamSummary(SummaryInput input, std::optional<QString> promptTemplate)
{
    // shared_from_this() needs a shared_ptr that already owns this object; without one it throws
    // std::bad_weak_ptr.
    return oneShotSummaryStream(shared_from_this(), std::move(input), std::move(promptTemplate));
}

} // namespace Corvane
