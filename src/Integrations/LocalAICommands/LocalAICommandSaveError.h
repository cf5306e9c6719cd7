#pragma once

#include "Platform/ComponentError.h"

#include <QString>

namespace Corvane {

enum class LocalAICommandSaveErrorCode {
    duplicateVariableName, // two rows share a name (after trimming); detail() is the name
    keychainWriteFailed,   // a secret could not be stored; detail() says why
    storeFailed,           // the command could not be stored; detail() says why
};

// Why saving a command changed nothing the user can see: the stored command
// and the secrets it references are as they were.
class LocalAICommandSaveError : public ComponentError<LocalAICommandSaveErrorCode>
{
public:
    using Code = LocalAICommandSaveErrorCode;

    LocalAICommandSaveError(Code code, QString detail)
        : ComponentError(code, describe(code, detail), ErrorDomain::integration)
        , m_detail(std::move(detail))
    {
    }

    const QString &detail() const noexcept { return m_detail; }

private:
    static QString describe(Code code, const QString &detail)
    {
        switch (code) {
        case Code::duplicateVariableName:
            return QStringLiteral("The variable %1 is defined twice.").arg(detail);
        case Code::keychainWriteFailed:
            return QStringLiteral("A secret could not be stored in the keychain: %1").arg(detail);
        case Code::storeFailed:
            return QStringLiteral("The command could not be saved: %1").arg(detail);
        }
        return detail;
    }

    QString m_detail;
};

} // namespace Corvane
