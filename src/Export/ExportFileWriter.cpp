#include "Export/ExportFileWriter.h"

#include "Export/ExporterError.h"

#include <QSaveFile>

namespace Corvane::ExportFileWriter {

void writeAtomically(const QString &filePath, const QByteArray &bytes)
{
    QSaveFile file(filePath);
    // Never write through a symbolic link into some other place: the
    // destination itself is replaced.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw ExporterError::writeFailed(QStringLiteral("%1: %2").arg(filePath, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw ExporterError::writeFailed(QStringLiteral("%1: %2").arg(filePath, reason));
    }
    if (!file.commit())
        throw ExporterError::writeFailed(QStringLiteral("%1: %2").arg(filePath, file.errorString()));
}

} // namespace Corvane::ExportFileWriter
