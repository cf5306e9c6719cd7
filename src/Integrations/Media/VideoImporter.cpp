/*
 * Imports a movie in two worker steps: a chunked copy into the recordings folder, then an audio
 * export that reads the copy and not the source. Each step has its own cleanup, and importVideo()
 * also removes the finished copy when the export fails. File and media failures are translated
 * into VideoImportError, with a code telling which step failed.
 */
#include "Integrations/Media/VideoImporter.h"

#include "Platform/AppPaths.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Media/AudioTrackExporter.h"
#include "Platform/Media/MediaError.h"
#include "Platform/LocalPath.h"
#include "Platform/RegularFile.h"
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

// Copies the source (a regular file only: a FIFO or a link to a device would
// never end) to a new file; a partial copy is of no use to anyone.
void copyMovie(const QString &sourcePath, const QString &videoPath)
{
    QFile input;
    try {
        RegularFile source = RegularFile::openForReading(sourcePath);
        // release() gives up the descriptor and AutoCloseHandle makes the QFile close it, so it
        // has exactly one owner.
        input.open(source.release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    } catch (const RegularFileError &e) {
        throw error(VideoImportErrorCode::copyFailed, QStringLiteral("copy failed: ") + e.message());
    }
    QFile output(videoPath);
    // Closes and deletes the partial output, then returns the error for the caller to throw. Use
    // it only once the output has been opened here.
    auto fail = [&output](const QString &reason) {
        output.close();
        QFile::remove(output.fileName());
        return error(VideoImportErrorCode::copyFailed, QStringLiteral("copy failed: ") + reason);
    };
    // NewOnly refuses a path that already exists. This branch does not go through fail(), which
    // would delete a file this call did not create.
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw error(VideoImportErrorCode::copyFailed, QStringLiteral("copy failed: ") + output.errorString());
    // Copies 1 MiB at a time, so memory use does not grow with the movie. The buffer can start
    // uninitialized because only the bytes just read are written.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = input.read(chunk.data(), chunk.size());
        if (got < 0)
            throw fail(input.errorString());
        if (got == 0)
            break;
        if (output.write(chunk.constData(), got) != got)
            throw fail(output.errorString());
    }
    // QFile buffers writes, so a full disk may only show up here; left to the destructor, that
    // failure would go unnoticed.
    if (!output.flush())
        throw fail(output.errorString());
}

} // namespace

QString VideoImporter::recordingsFolder()
{
    return AppPaths::recordingsDir();
}

QCoro::Task<ImportedVideoBundle> VideoImporter::importVideo(QUrl source)
{
    assertOwnerThread("VideoImporter::importVideo");
    const QString sourcePath = LocalPath::fromUrl(source); // byte for byte, even when not UTF-8
    // Only the last suffix counts, in any case: "Clip.MOV" gives "mov". The content is not
    // examined here.
    const QString extension = QFileInfo(sourcePath).suffix().toLower();
    if (extension != QLatin1String("mov") && extension != QLatin1String("mp4"))
        throw error(VideoImportErrorCode::unsupportedFormat, QStringLiteral("unsupported extension: ") + extension);

    const QString folder = recordingsFolder();
    if (!AppPaths::ensureDir(folder))
        throw error(VideoImportErrorCode::copyFailed,
                    QStringLiteral("create folder failed: cannot create the folder \"%1\"").arg(folder));

    // One fresh id names both files, which keeps the pair together and separates repeated imports
    // of the same movie.
    const QString id = uuidText(QUuid::createUuid());
    const QString videoPath = folder + QLatin1Char('/') + id + QLatin1Char('.') + extension;
    const QString audioPath = folder + QLatin1Char('/') + id + QStringLiteral(".m4a");

    // A movie can be gigabytes: copied on a worker like the other file work.
    auto copy = runOnWorker([sourcePath, videoPath] { copyMovie(sourcePath, videoPath); });
    co_await std::move(copy);
    log().info(u"Copied source video to %1", priv(videoPath));

    // The guard starts after the copy because copyMovie() deletes its own partial file. It catches
    // everything, so the copy is removed whatever ends the export, and the error goes on
    // unchanged.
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
        // The paths are captured by value, so the worker does not depend on this coroutine's
        // locals.
        auto work = runOnWorker(
            [assetPath, destinationPath] {
                AudioTrackExporter::exportM4a(assetPath, destinationPath, MediaOrigin::imported);
            });
        // Only a MediaError becomes extractionFailed; other exceptions pass through as they are.
        co_await std::move(work);
    } catch (const MediaError &e) {
        throw error(VideoImportErrorCode::extractionFailed, QStringLiteral("export failed: ") + e.detail());
    }
}

} // namespace Corvane
