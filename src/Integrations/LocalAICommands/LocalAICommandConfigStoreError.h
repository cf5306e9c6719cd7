/*
 * Gives the config store one exception type with two cases, made through the named factories
 * because the constructor is private. The base class takes code, message and classification, and
 * this class adds the detail text.
 */
#pragma once

#include "Platform/ComponentError.h"

#include <QString>

namespace Corvane {

enum class LocalAICommandConfigStoreErrorCode {
    persistenceFailed, // reading or saving failed; detail() is the store's description, or "encode failed"
    reorderMismatch,   // the ids given are not exactly the stored commands' ids
};

class LocalAICommandConfigStoreError : public ComponentError<LocalAICommandConfigStoreErrorCode>
{
public:
    using Code = LocalAICommandConfigStoreErrorCode;

    static LocalAICommandConfigStoreError persistenceFailed(QString detail)
    {
        // Built before `detail` is moved from; formatted after the move, the message could lose
        // its text.
        QString message = QStringLiteral("persistenceFailed(%1)").arg(detail);
        return {Code::persistenceFailed, std::move(detail), std::move(message)};
    }
    static LocalAICommandConfigStoreError reorderMismatch()
    {
        return {Code::reorderMismatch, {}, QStringLiteral("reorderMismatch")};
    }

    const QString &detail() const noexcept { return m_detail; }

    friend bool operator==(const LocalAICommandConfigStoreError &a, const LocalAICommandConfigStoreError &b)
    {
        // The message follows from code and detail, so it needs no comparing.
        return a.code() == b.code() && a.m_detail == b.m_detail;
    }

private:
    LocalAICommandConfigStoreError(Code code, QString detail, QString message)
        : ComponentError(code, std::move(message), ErrorDomain::storage,
                         code == Code::persistenceFailed ? std::optional(ErrorKind::storageWriteFailed) : std::nullopt)
        , m_detail(std::move(detail))
    {
    }

    // Empty for reorderMismatch.
    QString m_detail;
};

} // namespace Corvane
