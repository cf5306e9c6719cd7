#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

enum class MixedRecordingMetadataErrorCode {
    folderUnavailable, // the recordings folder cannot be created
    writeFailed,       // the file could not be written (or a track name is not a bare file name)
    unreadable,        // the file is missing or cannot be read, or its name leaves the folder
    undecodable,       // the bytes are not a sidecar: bad JSON, too large or deep, a missing key, a wrong value
};

// A sidecar that cannot be written or read (storage domain). The message is
// the text the reader logs or the recorder reports.
class MixedRecordingMetadataError : public ComponentError<MixedRecordingMetadataErrorCode>
{
public:
    using Code = MixedRecordingMetadataErrorCode;

    MixedRecordingMetadataError(Code code, const QString &message)
        : ComponentError(code, message, ErrorDomain::storage,
                         code == Code::folderUnavailable || code == Code::writeFailed ? ErrorKind::storageWriteFailed
                                                                                      : ErrorKind::storageReadFailed)
    {
    }
};

} // namespace Corvane
