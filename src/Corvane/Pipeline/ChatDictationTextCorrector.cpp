#include "Corvane/Pipeline/ChatDictationTextCorrector.h"

#include "Integrations/LanguageModels/Contracts/ChatProvider.h"

namespace Corvane {

ChatDictationTextCorrector::ChatDictationTextCorrector(std::shared_ptr<ChatProvider> provider)
    : m_provider(std::move(provider))
{
}

QCoro::Task<QString> ChatDictationTextCorrector::correct(QString instructions, QString text, QString /*language*/)
{
    // The instructions already name the language the answer must be in.
    auto reply = m_provider->chat({}, std::move(instructions), std::move(text));
    co_return co_await std::move(reply);
}

} // namespace Corvane
