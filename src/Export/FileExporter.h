#pragma once

#include "Export/Exporter.h"

#include <QByteArray>

#include <functional>

namespace Corvane {

// An exporter whose whole file is built in memory from the record: the bytes
// are built and written on a worker thread, so a long transcript never blocks
// the caller's thread.
class FileExporter : public Exporter
{
public:
    QCoro::Task<> exportTo(TranscriptExportDTO record, QString filePath) const override;

    // The complete file, as written by exportTo.
    virtual QByteArray fileData(const TranscriptExportDTO &record) const = 0;

    // Builds and writes in the calling thread; throws ExporterError.
    void writeFile(const TranscriptExportDTO &record, const QString &filePath) const;

protected:
    // Runs build() and the atomic write on a worker thread; rethrows a
    // failure as ExporterError on the awaiting thread.
    static QCoro::Task<> buildAndWriteOnWorker(std::function<QByteArray()> build, QString filePath);
};

} // namespace Corvane
