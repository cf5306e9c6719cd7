#pragma once

#include <QString>

#include <stdexcept>

namespace Corvane {

// The one error a file exporter throws: it could not produce or write its
// output. The message is the underlying error's own description; what a user
// sees is up to the caller that catches it.
class ExporterError : public std::runtime_error
{
public:
    enum class Kind { writeFailed };

    static ExporterError writeFailed(const QString &message) { return ExporterError(message); }

    Kind kind() const { return Kind::writeFailed; }
    const QString &message() const { return m_message; }

    bool operator==(const ExporterError &other) const { return m_message == other.m_message; }

private:
    explicit ExporterError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    QString m_message;
};

} // namespace Corvane
