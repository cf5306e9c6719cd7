#pragma once

// Why a text has no vector. Compared by case and payload; message() names
// the case and carries its payload, for logs.

#include "Platform/ComponentError.h"

#include <QString>

#include <variant>

namespace Corvane {

struct EmbeddingErrorCode
{
    // The provider's model cannot be used on this machine.
    struct Unavailable
    {
        QString message;
        bool operator==(const Unavailable &) const = default;
    };
    // The text is longer than the provider accepts.
    struct TooLong
    {
        QString text;
        int limit = 0;
        bool operator==(const TooLong &) const = default;
    };
    // The model gave no vector for the text.
    struct Failed
    {
        QString message;
        bool operator==(const Failed &) const = default;
    };
    using Case = std::variant<Unavailable, TooLong, Failed>;
};

class EmbeddingError : public ComponentError<EmbeddingErrorCode::Case>
{
public:
    explicit EmbeddingError(EmbeddingErrorCode::Case value);

    static EmbeddingError unavailable(QString message);
    static EmbeddingError tooLong(QString text, int limit);
    static EmbeddingError failed(QString message);

    bool operator==(const EmbeddingError &other) const { return code() == other.code(); }
};

} // namespace Corvane
