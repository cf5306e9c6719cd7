/*
 * Passes the session maker on to each translator it creates. An empty maker is replaced in the
 * constructor, because calling an empty std::function would throw std::bad_function_call.
 */
#include "Translation/SessionBatchTranslatorFactory.h"

#include "Translation/UnavailableTranslationSession.h"

namespace Corvane {

SessionBatchTranslatorFactory::SessionBatchTranslatorFactory(SessionBatchTranslator::SessionMaker makeSession)
    : m_makeSession(std::move(makeSession))
{
    if (!m_makeSession) {
        m_makeSession = [](const TranslationLanguage &, const TranslationLanguage &) {
            return std::unique_ptr<OnDeviceTranslationSession>(std::make_unique<UnavailableTranslationSession>());
        };
    }
}

QCoro::Task<std::shared_ptr<BatchTextTranslator>> SessionBatchTranslatorFactory::makeTranslator(
    TranslationLanguage source, TranslationLanguage target)
{
    // The maker is copied, not moved, so the factory can go on serving other pairs.
    co_return std::make_shared<SessionBatchTranslator>(std::move(source), std::move(target), m_makeSession);
}

} // namespace Corvane
