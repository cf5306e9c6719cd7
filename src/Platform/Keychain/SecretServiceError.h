#pragma once

#include <QString>

#include <exception>
#include <string>

namespace Corvane {

// A failure reported by the Secret Service or by libsecret itself: the GError
// code and domain, plus its message for log lines. Never carries a secret.
class SecretServiceError : public std::exception
{
public:
    SecretServiceError(int code, QString domain, QString message);

    int code() const { return m_code; }
    const QString &domain() const { return m_domain; }
    const QString &message() const { return m_message; }

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    int m_code = 0;
    QString m_domain;
    QString m_message;
    std::string m_what;
};

} // namespace Corvane
