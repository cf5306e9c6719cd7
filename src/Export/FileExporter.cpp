#include "Export/FileExporter.h"

#include "Export/ExportFileWriter.h"
#include "Export/ExporterError.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace Corvane {

void FileExporter::writeFile(const TranscriptExportDTO &record, const QString &filePath) const
{
    ExportFileWriter::writeAtomically(filePath, fileData(record));
}

QCoro::Task<> FileExporter::exportTo(TranscriptExportDTO record, QString filePath) const
{
    co_await buildAndWriteOnWorker([this, record] { return fileData(record); }, filePath);
}

QCoro::Task<> FileExporter::buildAndWriteOnWorker(std::function<QByteArray()> build, QString filePath)
{
    // Exceptions do not cross QFuture, so the worker hands back the message.
    const std::optional<QString> failure = co_await QtConcurrent::run([build, filePath]() -> std::optional<QString> {
        try {
            ExportFileWriter::writeAtomically(filePath, build());
            return std::nullopt;
        } catch (const ExporterError &error) {
            return error.message();
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
    });
    if (failure)
        throw ExporterError::writeFailed(*failure);
}

} // namespace Corvane
