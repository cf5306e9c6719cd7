/*
 * Hands the bytes to the platform's atomic writer and rethrows its RegularFileError as
 * ExporterError, keeping the message, so callers handle one type.
 */
#include "Export/ExportFileWriter.h"

#include "Export/ExporterError.h"
#include "Platform/RegularFile.h"

namespace Corvane::ExportFileWriter {

void writeAtomically(const QString &filePath, const QByteArray &bytes)
{
    try {
        RegularFile::writeAtomically(filePath, bytes);
    } catch (const RegularFileError &error) {
        throw ExporterError::writeFailed(error.message());
    }
}

} // namespace Corvane::ExportFileWriter
