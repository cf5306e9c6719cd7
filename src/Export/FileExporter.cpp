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
    // Temporaries stay out of co_await expressions: this compiler destroys
    // some of them twice across a suspension.
    QCoro::Task<> task = buildAndWriteOnWorker([this, record] { return fileData(record); }, filePath);
    co_await std::move(task);
}

QCoro::Task<> FileExporter::buildAndWriteOnWorker(std::function<QByteArray()> build, QString filePath)
{
    // Exceptions do not cross QFuture, so the worker hands back the message.
    QFuture<std::optional<QString>> work = QtConcurrent::run([build, filePath]() -> std::optional<QString> {
        try {
            ExportFileWriter::writeAtomically(filePath, build());
            return std::nullopt;
        } catch (const ExporterError &error) {
            return error.message();
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
    });
    const std::optional<QString> failure = co_await work;
    if (failure)
        throw ExporterError::writeFailed(*failure);
}

} // namespace Corvane
