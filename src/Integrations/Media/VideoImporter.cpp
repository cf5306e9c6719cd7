#include "Integrations/Media/VideoImporter.h"

#include "Platform/AppPaths.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Media/AudioTrackExporter.h"
#include "Platform/Media/MediaError.h"
#include "Platform/TextFormat.h"
#include "Platform/Worker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace Corvane {

namespace {

VideoImportError error(VideoImportErrorCode code, const QString &message)
{
    return VideoImportError(code, message, ErrorDomain::storage);
}

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("VideoImporter"));
    return logger;
}

} // namespace

QString VideoImporter::recordingsFolder()
{
    return AppPaths::recordingsDir();
}

QCoro::Task<ImportedVideoBundle> VideoImporter::importVideo(QUrl source)
{
    assertOwnerThread("VideoImporter::importVideo");
    const QString sourcePath = source.toLocalFile();
    const QString extension = QFileInfo(sourcePath).suffix().toLower();
    if (extension != QLatin1String("mov") && extension != QLatin1String("mp4"))
        throw error(VideoImportErrorCode::unsupportedFormat, QStringLiteral("unsupported extension: ") + extension);

    const QString folder = recordingsFolder();
    if (!AppPaths::ensureDir(folder))
        throw error(VideoImportErrorCode::copyFailed,
                    QStringLiteral("create folder failed: cannot create the folder \"%1\"").arg(folder));

    const QString id = uuidText(QUuid::createUuid());
    const QString videoPath = folder + QLatin1Char('/') + id + QLatin1Char('.') + extension;
    const QString audioPath = folder + QLatin1Char('/') + id + QStringLiteral(".m4a");

    QFile input(sourcePath);
    if (!input.copy(videoPath)) {
        const QString reason = input.errorString();
        QFile::remove(videoPath); // a partial copy is of no use to anyone
        throw error(VideoImportErrorCode::copyFailed, QStringLiteral("copy failed: ") + reason);
    }
    log().info(u"Copied source video to %1", priv(videoPath));

    try {
        co_await extractAudio(QUrl::fromLocalFile(videoPath), QUrl::fromLocalFile(audioPath));
    } catch (...) {
        QFile::remove(videoPath);
        throw;
    }
    log().info(u"Extracted audio to %1", priv(audioPath));
    co_return ImportedVideoBundle{QUrl::fromLocalFile(audioPath), QUrl::fromLocalFile(videoPath)};
}

QCoro::Task<void> VideoImporter::extractAudio(QUrl asset, QUrl destination)
{
    const QString assetPath = asset.toLocalFile();
    const QString destinationPath = destination.toLocalFile();
    try {
        auto work = runOnWorker([assetPath, destinationPath] { AudioTrackExporter::exportM4a(assetPath, destinationPath); });
        co_await std::move(work);
    } catch (const MediaError &e) {
        throw error(VideoImportErrorCode::extractionFailed, QStringLiteral("export failed: ") + e.detail());
    }
}

} // namespace Corvane
