/*
 * Decides whether a variant's folder holds a plausible model file. validate() runs its tests from
 * cheap to dear (folder, file, size, first four bytes, then the SHA-256 if one is expected) and
 * stops at the first that fails, answering the reason and the file's path. It only reads the disk,
 * but hashing goes through the whole file and blocks the caller meanwhile.
 */
#include "Transcription/SpeechModels/ModelIntegrity.h"

#include "Transcription/SpeechModels/ModelHub.h"
#include "Transcription/SpeechModels/ModelStoragePaths.h"
#include "Transcription/SpeechModels/ModelsLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace Corvane {

QString ModelIntegrity::modelFilePath(const QUrl &folder)
{
    const QString path = ModelStoragePaths::localPath(folder);
    const QString name = QFileInfo(path).fileName();
    // The folder's own name serves as the variant id; under any other name the file is searched
    // for by its extension.
    if (const auto file = ModelHub::fileFor(name))
        return path + QLatin1Char('/') + file->fileName;
    // Sorted by name so that the pick doesn't depend on directory order. With no match a
    // placeholder name still gives validate() a path to report as missing.
    QStringList bins = QDir(path).entryList({QStringLiteral("*.bin")}, QDir::Files | QDir::Hidden, QDir::Name);
    return path + QLatin1Char('/') + (bins.isEmpty() ? QStringLiteral("ggml-model.bin") : bins.first());
}

QByteArray ModelIntegrity::sha256Hex(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Hashes from the open file piece by piece, so a model of gigabytes is never held in memory.
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

ModelIntegrityValidation ModelIntegrity::validate(const QUrl &folder, const std::optional<QByteArray> &expectedSha256)
{
    const QString path = ModelStoragePaths::localPath(folder);
    const QFileInfo folderInfo(path);
    const bool exists = folderInfo.exists();
    QStringList entries;
    if (exists && folderInfo.isDir()) {
        entries = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        entries.sort();
    }
    modelIntegrityLog().info(u"[DIAG-models] validate(folder:) start folder=%1 exists=%2 entries=%3", priv(path),
                             exists, pub(entries.join(QLatin1Char(','))));

    const QString weightPath = modelFilePath(folder);
    const auto fail = [&](ModelIntegrityReason reason, const char *what) {
        modelIntegrityLog().error(u"Integrity check failed: %1 %2 under %3", pub(QFileInfo(weightPath).fileName()),
                                  pub(QString::fromUtf8(what)), priv(path));
        return ModelIntegrityValidation::invalid(reason, weightPath);
    };
    if (!exists) {
        modelIntegrityLog().error(u"Integrity check failed: variant root absent at %1", priv(path));
        return ModelIntegrityValidation::invalid(ModelIntegrityReason::missing, weightPath);
    }

    const QFileInfo weight(weightPath);
    modelIntegrityLog().info(u"[DIAG-models]   model file=%1 exists=%2 size=%3", pub(weight.fileName()),
                             weight.exists(), weight.exists() ? qint64(weight.size()) : qint64(-1));
    // A folder that bears the model's name counts as missing too.
    if (!weight.exists() || !weight.isFile())
        return fail(ModelIntegrityReason::missing, "missing");
    if (weight.size() <= 0)
        return fail(ModelIntegrityReason::empty, "zero-byte");

    QFile file(weightPath);
    char head[4] = {};
    // A file that can't be opened or is shorter than four bytes gets this reason as well. The
    // bytes are read as little-endian on every machine: 01 02 03 04 becomes 0x04030201.
    if (!file.open(QIODevice::ReadOnly) || file.read(head, 4) != 4 || qFromLittleEndian<quint32>(head) != ggmlMagic)
        return fail(ModelIntegrityReason::notAModel, "not a ggml model");
    file.close();

    // Without an expected hash the content goes unchecked beyond its first four bytes. toHex()
    // writes lower case, so the expected hash is brought to it.
    if (expectedSha256 && sha256Hex(weightPath) != expectedSha256->toLower())
        return fail(ModelIntegrityReason::checksumMismatch, "checksum mismatch");

    modelIntegrityLog().info(u"[DIAG-models] validate(folder:) → .valid for %1", priv(path));
    return ModelIntegrityValidation::ok();
}

} // namespace Corvane
