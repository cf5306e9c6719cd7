#pragma once

#include <QByteArray>
#include <QString>

namespace Corvane {

// The media type to declare for an uploaded audio file, from its container
// as recognised by its first bytes; the file name's extension is only a
// fallback when the bytes are not recognised. Services decode by this
// declaration, so a WAV file must not be announced as m4a.
QString audioContentType(const QByteArray &fileData, const QString &fileName);

} // namespace Corvane
