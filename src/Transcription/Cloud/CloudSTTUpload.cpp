#include "Transcription/Cloud/CloudSTTUpload.h"

#include "Transcription/Cloud/CloudSTTError.h"

#include <QFile>
#include <QFileInfo>

namespace Corvane {

QString uploadFileName(const QUrl &audioURL)
{
    return QFileInfo(audioURL.isLocalFile() ? audioURL.toLocalFile() : audioURL.path()).fileName();
}

QByteArray readAudioFileForUpload(const QUrl &audioURL)
{
    const QString path = audioURL.isLocalFile() ? audioURL.toLocalFile() : audioURL.path();
    QFile file(path);
    QString reason;
    if (!audioURL.isLocalFile() && !audioURL.isRelative()) {
        reason = QStringLiteral("not a local file");
    } else if (QFileInfo(path).isDir()) {
        reason = QStringLiteral("is a directory");
    } else if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        QByteArray data = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return data;
        reason = file.errorString();
    }
    throw CloudSTTError::responseDecoding(QStringLiteral("Failed to read audio file at ")
                                          + uploadFileName(audioURL) + QStringLiteral(": ") + reason);
}

std::optional<QString> requestedLanguage(const std::optional<QString> &language)
{
    if (!language)
        return std::nullopt;
    const QString trimmed = language->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace Corvane
