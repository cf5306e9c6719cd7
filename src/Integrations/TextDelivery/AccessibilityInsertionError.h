#pragma once

#include "Platform/ComponentError.h"

#include <QtGlobal>

namespace Corvane {

enum class AccessibilityInsertionErrorCode {
    setFailed,        // the application refused the edit (setCode())
    notTrusted,       // the accessibility bus is not enabled for us
    noFocusedElement, // the target has no focused element we can reach
    notSettable       // the focused element has no editable text
};

// An accessibility insertion that did not happen; delivery then pastes.
class AccessibilityInsertionError : public ComponentError<AccessibilityInsertionErrorCode>
{
public:
    using Code = AccessibilityInsertionErrorCode;

    AccessibilityInsertionError(Code code, QString message, qint32 setCode = 0)
        : ComponentError(code, std::move(message), ErrorDomain::integration, ErrorKind::integrationUnexpectedResponse)
        , m_setCode(setCode)
    {
    }
    qint32 setCode() const { return m_setCode; }

private:
    qint32 m_setCode = 0;
};

} // namespace Corvane
