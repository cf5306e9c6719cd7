#pragma once

#include <QByteArray>
#include <QString>

namespace Corvane::ExportFileWriter {

// Writes the bytes to a temporary file beside the destination and renames it
// over the destination, so a reader sees the old file or the whole new one and
// a failure leaves nothing behind. A symbolic link at the destination is
// replaced, never written through; a FIFO, device or folder there is refused.
// The parent folder is never created.
// Throws ExporterError::writeFailed with the system's description.
void writeAtomically(const QString &filePath, const QByteArray &bytes);

} // namespace Corvane::ExportFileWriter
