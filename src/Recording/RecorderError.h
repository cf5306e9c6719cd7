#pragma once

#include "Platform/ComponentError.h"
#include "Platform/RawEnum.h"
#include "Recording/AudioCaptureSource.h"

#include <optional>

namespace Corvane {

// What every recorder error has in common: its text form, the case name with
// the payload in parentheses and a text payload in double quotes, e.g.
// captureSetupFailure("PulseAudio capture stream failed: …"). The mixed
// recorder reports a child's error by this text.
class RecorderErrorBase : public CorvaneError
{
public:
    using CorvaneError::CorvaneError;
    QString textForm() const { return message(); }
};

// One recorder's error: its own enumeration of cases plus the payload a case
// carries (the refused source, or a text).
template<RawEnumeration Code>
class RecorderError : public RecorderErrorBase
{
public:
    explicit RecorderError(Code code, QString detail = {})
        : RecorderErrorBase(ErrorDomain::audio, kindFor(detail), render(code, {}, detail))
        , m_code(code)
        , m_detail(std::move(detail))
    {
    }
    RecorderError(Code code, AudioCaptureSource source)
        : RecorderErrorBase(ErrorDomain::audio, std::nullopt, render(code, source, {}))
        , m_code(code)
        , m_source(source)
    {
    }

    Code code() const { return m_code; }
    std::optional<AudioCaptureSource> source() const { return m_source; }
    const QString &detail() const { return m_detail; }

    bool operator==(const RecorderError &other) const
    {
        return m_code == other.m_code && m_source == other.m_source && m_detail == other.m_detail;
    }

private:
    static std::optional<ErrorKind> kindFor(const QString &detail)
    {
        // Cases with a text are failures of the capture machinery or the disk;
        // the others are misuse of the recorder and carry no kind.
        return detail.isEmpty() ? std::nullopt : std::optional<ErrorKind>(ErrorKind::audioCaptureFailed);
    }
    static QString render(Code code, std::optional<AudioCaptureSource> source, const QString &detail)
    {
        QString text = rawValue(code);
        if (source)
            text += QLatin1Char('(') + rawValue(*source) + QLatin1Char(')');
        else if (!detail.isNull())
            text += QStringLiteral("(\"") + detail + QStringLiteral("\")");
        return text;
    }

    Code m_code;
    std::optional<AudioCaptureSource> m_source;
    QString m_detail;
};

// The text form of any error a child recorder may throw.
inline QString errorTextForm(const std::exception &error)
{
    if (const auto *recorderError = dynamic_cast<const RecorderErrorBase *>(&error))
        return recorderError->textForm();
    if (const auto *corvaneError = dynamic_cast<const CorvaneError *>(&error))
        return corvaneError->message();
    return QString::fromUtf8(error.what());
}

} // namespace Corvane
