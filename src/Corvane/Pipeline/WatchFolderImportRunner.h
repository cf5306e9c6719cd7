#pragma once

// Transcribes a file that arrived in a watched folder.

#include "Corvane/Pipeline/PipelineRequests.h"

#include <QCoroTask>

namespace Corvane {

class WatchFolderImportRunner
{
public:
    virtual ~WatchFolderImportRunner() = default;
    virtual QCoro::Task<void> importWatchedFile(QUrl file, std::optional<QString> title,
                                                std::optional<QString> destinationSubfolder) = 0;
};

} // namespace Corvane
