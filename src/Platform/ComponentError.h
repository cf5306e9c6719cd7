#pragma once

// Errors thrown by components. Each component declares its own error code
// (an enum class, or a std::variant for codes with payloads) and throws
// ComponentError<Code>; callers that only need the common view catch
// CorvaneError.
//
//   enum class RecorderErrorCode { alreadyRunning, notRunning, childFailure };
//   using RecorderError = Corvane::ComponentError<RecorderErrorCode>;
//   throw RecorderError(RecorderErrorCode::alreadyRunning, "MicrophoneRecorder.start called while already running",
//                       ErrorDomain::audio, ErrorKind::audioCaptureFailed);

#include "Platform/ErrorTaxonomy.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace Corvane {

class CorvaneError : public std::exception
{
public:
    CorvaneError(ErrorDomain domain, std::optional<ErrorKind> kind, QString message)
        : m_domain(domain)
        , m_kind(kind)
        , m_message(std::move(message))
        , m_what(m_message.toStdString())
    {
    }

    ErrorDomain domain() const noexcept { return m_domain; }
    std::optional<ErrorKind> kind() const noexcept { return m_kind; }

    // The human-readable description (what the user or the log sees).
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    ErrorDomain m_domain;
    std::optional<ErrorKind> m_kind;
    QString m_message;
    std::string m_what;
};

template<typename Code>
class ComponentError : public CorvaneError
{
public:
    ComponentError(Code code, QString message, ErrorDomain domain, std::optional<ErrorKind> kind = std::nullopt)
        : CorvaneError(domain, kind, std::move(message))
        , m_code(std::move(code))
    {
    }

    const Code &code() const noexcept { return m_code; }

private:
    Code m_code;
};

} // namespace Corvane
