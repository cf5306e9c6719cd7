#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

enum class AccessibilityErrorCode {
    busUnavailable,   // no accessibility bus, or it cannot be reached
    noApplication,    // no application of that process is on the bus
    noFocusedElement, // the application has no focused element
    notEditable,      // the focused element has no editable text
    requestFailed     // the application refused the edit (code())
};

// An accessibility request that did not do what was asked.
class AccessibilityError : public ComponentError<AccessibilityErrorCode>
{
public:
    using Code = AccessibilityErrorCode;

    AccessibilityError(Code code, QString message, int requestCode = 0)
        : ComponentError(code, std::move(message), ErrorDomain::integration, ErrorKind::integrationUnexpectedResponse)
        , m_requestCode(requestCode)
    {
    }
    int requestCode() const { return m_requestCode; }

private:
    int m_requestCode = 0;
};

} // namespace Corvane
