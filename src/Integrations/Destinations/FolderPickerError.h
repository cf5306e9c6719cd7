#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

enum class FolderPickerErrorCode {
    bookmarkCreationFailed, // the chosen folder cannot be remembered (not a local folder); message says why
    userCancelled,          // the folder dialog was closed without a folder
};

// Why choosing a destination folder did not change it.
class FolderPickerError : public ComponentError<FolderPickerErrorCode>
{
public:
    FolderPickerError(FolderPickerErrorCode code, const QString &message)
        : ComponentError(code, message, ErrorDomain::storage,
                         code == FolderPickerErrorCode::userCancelled ? std::nullopt
                                                                      : std::optional(ErrorKind::storageWriteFailed))
    {
    }
};

} // namespace Corvane
