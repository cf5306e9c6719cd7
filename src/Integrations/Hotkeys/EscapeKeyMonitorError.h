#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

enum class EscapeKeyMonitorErrorCode { inputMonitoringNotGranted, eventTapInstallFailed };

// An Escape monitor that could not start listening.
class EscapeKeyMonitorError : public ComponentError<EscapeKeyMonitorErrorCode>
{
public:
    using Code = EscapeKeyMonitorErrorCode;

    explicit EscapeKeyMonitorError(Code code)
        : ComponentError(code,
                         code == Code::inputMonitoringNotGranted
                             ? QStringLiteral("Input monitoring is not available (X11 with RECORD is needed)")
                             : QStringLiteral("The Escape key listener could not be installed"),
                         ErrorDomain::integration, ErrorKind::integrationUnexpectedResponse)
    {
    }
};

} // namespace Corvane
