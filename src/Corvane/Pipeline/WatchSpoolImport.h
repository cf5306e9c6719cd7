#pragma once

// Connects the start-up drain of the watch helper's spool to the library and
// the pipeline: a spooled file already in the library (a stored recording
// whose audio file it is) is not imported again, and an import counts as
// done only once its recording is stored, so an app that quits in the middle
// of a drain neither loses nor doubles a file at its next start.

#include "Integrations/WatchFolders/SpoolIngestOutcome.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class ModelContext;
class RecordingPipeline;

class WatchSpoolImport
{
public:
    using PipelineFactory = std::function<std::unique_ptr<RecordingPipeline>()>;

    WatchSpoolImport(ModelContext &context, QString recordingsDirectory, PipelineFactory makePipeline);

    QCoro::Task<bool> isAlreadyIngested(QUrl file);
    // Runs the pipeline's watch import on a fresh pipeline and waits for it;
    // a failure carries the pipeline's message and where the file lies when
    // the pipeline had moved it into the vault.
    QCoro::Task<SpoolIngestOutcome> ingest(QUrl file, std::optional<QString> destinationSubfolder);

private:
    ModelContext &m_context;
    QString m_recordingsDirectory;
    PipelineFactory m_makePipeline;
};

} // namespace Corvane
