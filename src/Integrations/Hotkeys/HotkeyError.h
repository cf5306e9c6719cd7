#pragma once

#include "Platform/ComponentError.h"

#include <QtGlobal>

namespace Corvane {

enum class HotkeyErrorCode {
    eventTapInstallFailed,     // the key listener could not be installed (installCode())
    chordParseFailed,          // a chord text could not be read
    inputMonitoringNotGranted, // listening to the keyboard is not possible in this session
    alreadyRunning             // start() while a chord is being watched
};

// A hotkey service that could not start watching a chord.
class HotkeyError : public ComponentError<HotkeyErrorCode>
{
public:
    using Code = HotkeyErrorCode;

    static HotkeyError eventTapInstallFailed(qint32 code, const QString &detail = {})
    {
        HotkeyError error(Code::eventTapInstallFailed,
                          QStringLiteral("The key listener could not be installed (%1)%2")
                              .arg(code)
                              .arg(detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
        error.m_installCode = code;
        return error;
    }
    static HotkeyError chordParseFailed(const QString &text)
    {
        return HotkeyError(Code::chordParseFailed, QStringLiteral("The chord \"%1\" cannot be read").arg(text));
    }
    static HotkeyError inputMonitoringNotGranted()
    {
        return HotkeyError(Code::inputMonitoringNotGranted,
                           QStringLiteral("Input monitoring is not available (X11 with RECORD is needed)"));
    }
    static HotkeyError alreadyRunning()
    {
        return HotkeyError(Code::alreadyRunning, QStringLiteral("The hotkey is already being watched"));
    }

    qint32 installCode() const { return m_installCode; }

private:
    HotkeyError(Code code, const QString &message)
        : ComponentError(code, message, ErrorDomain::integration, ErrorKind::integrationUnexpectedResponse)
    {
    }
    qint32 m_installCode = 0;
};

} // namespace Corvane
