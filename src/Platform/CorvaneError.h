#pragma once

// The common base of every component's error, and the ComponentError<Code>
// template. Include "Platform/ComponentError.h" to throw or catch one: that
// header adds the ErrorDomain and ErrorKind values. This one only declares
// the two enumerations, so that errors the taxonomy's own headers need
// (DecodingError, thrown by raw-value parsing) can derive from it too.

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace Corvane {

enum class ErrorDomain;
enum class ErrorKind;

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

// The text of any error for logs and messages: our errors' message, else
// what() read as UTF-8.
inline QString errorDescription(const std::exception &error)
{
    if (const auto *ours = dynamic_cast<const CorvaneError *>(&error))
        return ours->message();
    return QString::fromUtf8(error.what());
}

} // namespace Corvane
