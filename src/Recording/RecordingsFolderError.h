#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

enum class RecordingsFolderErrorCode { cannotCreate };

// The recordings folder cannot be created (storage domain); the message is
// "Failed to create recordings directory: <reason>".
class RecordingsFolderError : public ComponentError<RecordingsFolderErrorCode>
{
public:
    explicit RecordingsFolderError(const QString &reason)
        : ComponentError(RecordingsFolderErrorCode::cannotCreate,
                         QStringLiteral("Failed to create recordings directory: ") + reason, ErrorDomain::storage,
                         ErrorKind::storageWriteFailed)
    {
    }
};

} // namespace Corvane
