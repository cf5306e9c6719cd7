/*
 * Builds chat errors from one variant value. The factory functions wrap their arguments in a case,
 * and the constructor derives the domain, the optional kind and the log text from it before
 * storing it. These three therefore always agree with the stored case.
 */
#include "Integrations/LanguageModels/Contracts/ChatError.h"

#include "Platform/Overloaded.h"

namespace Corvane {

namespace {

// There is no catch-all handler, so a new case does not compile until it gets a text here. An
// estimate of 9000 against a limit of 8192 reads "contextWindowExceeded: 9000 of 8192 tokens".
QString describe(const ChatError::Case &value)
{
    return std::visit(
        Overloaded{
            [](const ChatError::ProviderFailed &e) { return QStringLiteral("providerFailed: %1").arg(e.reason); },
            [](const ChatError::ContextWindowExceeded &e) {
                return QStringLiteral("contextWindowExceeded: %1 of %2 tokens").arg(e.estimatedTokens).arg(e.limit);
            },
            [](const ChatError::Auth &e) { return QStringLiteral("auth: %1").arg(e.reason); },
            [](const ChatError::Network &e) { return QStringLiteral("network: %1").arg(e.reason); },
            [](const ChatError::StreamCancelled &) { return QStringLiteral("streamCancelled"); },
            [](const ChatError::RateLimited &) { return QStringLiteral("rateLimited"); },
        },
        value);
}

// Only the case counts, not its reason: Network with "timeout" and with "offline" both give
// networkNoConnection. A cancelled stream has no kind. The generic handler takes ProviderFailed
// and ContextWindowExceeded, and would also take a new case without any compile error.
std::optional<ErrorKind> kindOf(const ChatError::Case &value)
{
    return std::visit(
        Overloaded{
            [](const ChatError::Auth &) -> std::optional<ErrorKind> { return ErrorKind::integrationAuthFailed; },
            [](const ChatError::RateLimited &) -> std::optional<ErrorKind> {
                return ErrorKind::integrationRateLimited;
            },
            [](const ChatError::Network &) -> std::optional<ErrorKind> { return ErrorKind::networkNoConnection; },
            [](const ChatError::StreamCancelled &) -> std::optional<ErrorKind> { return std::nullopt; },
            [](const auto &) -> std::optional<ErrorKind> { return ErrorKind::integrationUnexpectedResponse; },
        },
        value);
}

ErrorDomain domainOf(const ChatError::Case &value)
{
    return std::holds_alternative<ChatError::Network>(value) ? ErrorDomain::network : ErrorDomain::integration;
}

} // namespace

// The base class is initialised before m_value, so the three helpers read `value` before it is
// moved from.
ChatError::ChatError(Case value)
    : CorvaneError(domainOf(value), kindOf(value), describe(value))
    , m_value(std::move(value))
{
}

ChatError ChatError::providerFailed(QString reason)
{
    return ChatError(ProviderFailed{std::move(reason)});
}
ChatError ChatError::contextWindowExceeded(int estimatedTokens, int limit)
{
    return ChatError(ContextWindowExceeded{estimatedTokens, limit});
}
ChatError ChatError::auth(QString reason)
{
    return ChatError(Auth{std::move(reason)});
}
ChatError ChatError::network(QString reason)
{
    return ChatError(Network{std::move(reason)});
}
ChatError ChatError::streamCancelled()
{
    return ChatError(StreamCancelled{});
}
ChatError ChatError::rateLimited()
{
    return ChatError(RateLimited{});
}

} // namespace Corvane
