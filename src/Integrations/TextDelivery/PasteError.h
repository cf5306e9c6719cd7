#pragma once

#include "Platform/ComponentError.h"

#include <QtGlobal>

namespace Corvane {

enum class PasteErrorCode {
    targetAppGone,         // the process that should receive the text is gone (pid())
    synthesisFailed,       // posting the key events failed (synthesisCode())
    pasteboardWriteFailed, // the clipboard could not take the text
    noTarget               // no target was captured when the dictation began: nothing is delivered
};

// A paste that did not reach its target application.
class PasteError : public ComponentError<PasteErrorCode>
{
public:
    using Code = PasteErrorCode;

    static PasteError targetAppGone(qint32 pid)
    {
        PasteError error(Code::targetAppGone, QStringLiteral("The target application (pid %1) is gone").arg(pid));
        error.m_pid = pid;
        return error;
    }
    static PasteError synthesisFailed(qint32 code)
    {
        PasteError error(Code::synthesisFailed, QStringLiteral("Posting the key events failed (code %1)").arg(code));
        error.m_synthesisCode = code;
        return error;
    }
    static PasteError pasteboardWriteFailed()
    {
        return PasteError(Code::pasteboardWriteFailed, QStringLiteral("The clipboard could not take the text"));
    }

    static PasteError noTarget()
    {
        return PasteError(Code::noTarget, QStringLiteral("No target application was captured; nothing was delivered"));
    }

    qint32 pid() const { return m_pid; }
    qint32 synthesisCode() const { return m_synthesisCode; }

    bool operator==(const PasteError &other) const
    {
        return code() == other.code() && m_pid == other.m_pid && m_synthesisCode == other.m_synthesisCode;
    }

private:
    PasteError(Code code, const QString &message)
        : ComponentError(code, message, ErrorDomain::integration, ErrorKind::integrationUnexpectedResponse)
    {
    }

    qint32 m_pid = 0;
    qint32 m_synthesisCode = 0;
};

} // namespace Corvane
