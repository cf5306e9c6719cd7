#pragma once

// Why a chat failed. Compared by case and payload; it has no wording of its
// own for the user (consumers choose theirs), the message() is a technical
// text for logs. Never carries a credential.

#include "Platform/ComponentError.h"

#include <QString>

#include <variant>

namespace Corvane {

class ChatError : public CorvaneError
{
public:
    // The provider or its configuration failed in any way not listed below.
    struct ProviderFailed
    {
        QString reason;
        bool operator==(const ProviderFailed &) const = default;
    };
    // The conversation does not fit the model (sizes in tokens).
    struct ContextWindowExceeded
    {
        int estimatedTokens = 0;
        int limit = 0;
        bool operator==(const ContextWindowExceeded &) const = default;
    };
    // The service refused the credentials.
    struct Auth
    {
        QString reason;
        bool operator==(const Auth &) const = default;
    };
    // The service cannot be reached or the connection failed ("timeout", "offline", ...).
    struct Network
    {
        QString reason;
        bool operator==(const Network &) const = default;
    };
    // The request was cancelled before the reply was complete.
    struct StreamCancelled
    {
        bool operator==(const StreamCancelled &) const = default;
    };
    // The service answered that too many requests were made.
    struct RateLimited
    {
        bool operator==(const RateLimited &) const = default;
    };

    using Case = std::variant<ProviderFailed, ContextWindowExceeded, Auth, Network, StreamCancelled, RateLimited>;

    explicit ChatError(Case value);

    static ChatError providerFailed(QString reason);
    static ChatError contextWindowExceeded(int estimatedTokens, int limit);
    static ChatError auth(QString reason);
    static ChatError network(QString reason);
    static ChatError streamCancelled();
    static ChatError rateLimited();

    const Case &value() const { return m_value; }
    template<typename T>
    bool is() const
    {
        return std::holds_alternative<T>(m_value);
    }

    bool operator==(const ChatError &other) const { return m_value == other.m_value; }

private:
    Case m_value;
};

} // namespace Corvane
