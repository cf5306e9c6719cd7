#pragma once

#include "Platform/ComponentError.h"

#include <QString>

namespace Corvane {

enum class ModelDownloaderErrorCode {
    overConcurrencyCap,
    downloadFailed,
    invalidDestination,
    postInstallIntegrityFailed,
    alreadyDownloading,
};

// Why a download could not be installed (download domain). The message is
// what the user reads in the failed event.
class ModelDownloaderError : public ComponentError<ModelDownloaderErrorCode>
{
public:
    using Code = ModelDownloaderErrorCode;

    ModelDownloaderError(Code code, const QString &message)
        : ComponentError(code, message, ErrorDomain::download,
                         code == Code::postInstallIntegrityFailed ? std::optional(ErrorKind::downloadCorrupted)
                                                                  : std::nullopt)
    {
    }
};

} // namespace Corvane
