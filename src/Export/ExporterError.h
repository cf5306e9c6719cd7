#pragma once

#include "Platform/ComponentError.h"

#include <QString>

namespace Corvane {

enum class ExporterErrorCode { writeFailed };

// The one error a file exporter throws: it could not produce or write its
// output. The message is the underlying error's own description; what a user
// sees is up to the caller that catches it.
class ExporterError : public ComponentError<ExporterErrorCode>
{
public:
    static ExporterError writeFailed(const QString &message) { return ExporterError(message); }

    bool operator==(const ExporterError &other) const { return code() == other.code() && message() == other.message(); }

private:
    explicit ExporterError(const QString &message)
        : ComponentError(ExporterErrorCode::writeFailed, message, ErrorDomain::export_,
                         ErrorKind::exportTargetUnreachable)
    {
    }
};

} // namespace Corvane
