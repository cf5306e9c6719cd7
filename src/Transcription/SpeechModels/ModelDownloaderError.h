#pragma once

#include <QString>

#include <stdexcept>

namespace Corvane {

// Why a download could not be installed. The message is what the user reads
// in the failed event.
class ModelDownloaderError : public std::runtime_error
{
public:
    enum class Code {
        overConcurrencyCap,
        downloadFailed,
        invalidDestination,
        postInstallIntegrityFailed,
        alreadyDownloading,
    };

    ModelDownloaderError(Code code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message) {}

    Code code() const { return m_code; }
    QString message() const { return m_message; }

private:
    Code m_code;
    QString m_message;
};

} // namespace Corvane
