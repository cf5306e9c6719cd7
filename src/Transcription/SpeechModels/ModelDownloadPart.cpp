#include "Transcription/SpeechModels/ModelDownloadPart.h"

#include "Platform/AppPaths.h"
#include "Platform/RegularFile.h"
#include "Platform/ValueCoding.h"

#include <QDir>
#include <QFileInfo>

namespace Corvane {

CORVANE_VALUE_RECORD(ModelDownloadPart::Note, source, validator, length)

ModelDownloadPart::ModelDownloadPart(QString folder, QString fileName)
    : m_folder(std::move(folder))
    , m_fileName(std::move(fileName))
{
}

QString ModelDownloadPart::partPath() const
{
    return m_folder + QLatin1Char('/') + m_fileName + QStringLiteral(".part");
}

QString ModelDownloadPart::notePath() const
{
    return m_folder + QStringLiteral("/download.json");
}

bool ModelDownloadPart::removeWithoutFollowing(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    // QDir::removeRecursively never follows a link inside the folder, but
    // given a link it empties the folder the link points at.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

bool ModelDownloadPart::claimFolder(const QString &folder)
{
    for (const QString &path : {QFileInfo(folder).path(), folder}) {
        const QFileInfo info(path);
        if ((info.isSymLink() || (info.exists() && !info.isDir())) && !removeWithoutFollowing(path))
            return false;
        if (!AppPaths::ensureDir(path))
            return false;
    }
    return true;
}

qint64 ModelDownloadPart::resumable(const QUrl &source)
{
    m_note.reset();
    const QFileInfo part(partPath());
    if (claimFolder(m_folder) && part.isFile() && !part.isSymLink() && !QFileInfo(notePath()).isSymLink()) {
        try {
            auto note = decodeJson<Note>(RegularFile::readAll(notePath(), kMaxNoteBytes));
            // A part as long as the whole file should have been installed:
            // bytes kept that long are not known to be this file's.
            if (note.source == source.toString() && (!note.length || part.size() < *note.length)) {
                m_note = std::move(note);
                return part.size();
            }
        } catch (const std::exception &) {
            // No note, or one that describes nothing we can trust: start again.
        }
    }
    removeWithoutFollowing(m_folder);
    return 0;
}

bool ModelDownloadPart::open(const Note &note, bool append)
{
    close();
    m_note = note;
    if (!claimFolder(m_folder)) {
        m_error = QStringLiteral("could not create %1").arg(m_folder);
        return false;
    }
    // Replaces a link at the note's name instead of writing through it.
    try {
        RegularFile::writeAtomically(notePath(), encodeJson(note));
    } catch (const RegularFileError &error) {
        m_error = error.reason();
        return false;
    }
    m_file.setFileName(partPath());
    // A link is never written through; the bytes it stood for are not ours.
    if (QFileInfo(partPath()).isSymLink()) {
        const bool removed = QFile::remove(partPath());
        if (!removed || append) {
            m_error = QStringLiteral("a link stood at %1").arg(partPath());
            return false;
        }
    }
    const auto mode = append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate;
    // A model the user installed is theirs alone, like the rest of the library.
    if (!m_file.open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

bool ModelDownloadPart::write(const QByteArray &bytes)
{
    if (m_file.write(bytes) == bytes.size())
        return true;
    m_error = m_file.errorString();
    return false;
}

qint64 ModelDownloadPart::size() const
{
    return m_file.isOpen() ? m_file.size() : QFileInfo(partPath()).size();
}

void ModelDownloadPart::close()
{
    if (m_file.isOpen()) {
        if (!m_file.flush() && m_error.isEmpty())
            m_error = m_file.errorString();
        m_file.close();
    }
}

bool ModelDownloadPart::finish()
{
    close();
    if (!m_error.isEmpty())
        return false;
    QFile::remove(notePath());
    const QString finalPath = m_folder + QLatin1Char('/') + m_fileName;
    QFile::remove(finalPath);
    if (!QFile::rename(partPath(), finalPath)) {
        m_error = QStringLiteral("could not name the finished file");
        return false;
    }
    return true;
}

} // namespace Corvane
