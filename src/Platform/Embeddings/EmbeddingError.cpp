/*
 * Builds embedding errors: each factory wraps its payload in one case, and the constructor gives
 * the base class that case together with the log text describe() derives from it.
 */
#include "Platform/Embeddings/EmbeddingError.h"

#include "Platform/Overloaded.h"

namespace Corvane {

namespace {
QString describe(const EmbeddingErrorCode::Case &value)
{
    return std::visit(
        Overloaded{
            [](const EmbeddingErrorCode::Unavailable &c) -> QString {
                return QStringLiteral("unavailable: ") + c.message;
            },
            [](const EmbeddingErrorCode::TooLong &c) -> QString {
                // Only the length is logged, not the text; size() counts UTF-16 units, so 600
                // against 512 reads "tooLong: 600 characters, limit 512".
                return QStringLiteral("tooLong: %1 characters, limit %2").arg(c.text.size()).arg(c.limit);
            },
            [](const EmbeddingErrorCode::Failed &c) -> QString { return QStringLiteral("failed: ") + c.message; },
        },
        value);
}
} // namespace

// The value is not moved, because describe() reads it in the same argument list, whose evaluation
// order is unspecified.
EmbeddingError::EmbeddingError(EmbeddingErrorCode::Case value)
    : ComponentError(value, describe(value), ErrorDomain::integration)
{
}

EmbeddingError EmbeddingError::unavailable(QString message)
{
    return EmbeddingError(EmbeddingErrorCode::Unavailable{std::move(message)});
}

EmbeddingError EmbeddingError::tooLong(QString text, int limit)
{
    return EmbeddingError(EmbeddingErrorCode::TooLong{std::move(text), limit});
}

EmbeddingError EmbeddingError::failed(QString message)
{
    return EmbeddingError(EmbeddingErrorCode::Failed{std::move(message)});
}

} // namespace Corvane
