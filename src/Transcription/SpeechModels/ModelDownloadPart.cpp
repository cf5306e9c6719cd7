#include "Transcription/SpeechModels/ModelDownloadPart.h"

#include "Platform/AppPaths.h"
#include "Platform/ValueCoding.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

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

qint64 ModelDownloadPart::resumable(const QUrl &source)
{
    m_note.reset();
    QFile noteFile(notePath());
    const QFileInfo part(partPath());
    if (noteFile.open(QIODevice::ReadOnly) && part.isFile() && !part.isSymLink()) {
        try {
            auto note = decodeJson<Note>(noteFile.readAll());
            if (note.source == source.toString() && (!note.length || part.size() <= *note.length)) {
                m_note = std::move(note);
                return part.size();
            }
        } catch (const std::exception &) {
            // An unreadable note describes nothing we can trust: start again.
        }
    }
    noteFile.close();
    QDir(m_folder).removeRecursively();
    return 0;
}

bool ModelDownloadPart::open(const Note &note, bool append)
{
    close();
    m_note = note;
    if (!AppPaths::ensureDir(m_folder)) {
        m_error = QStringLiteral("could not create %1").arg(m_folder);
        return false;
    }
    QSaveFile noteFile(notePath());
    const QByteArray bytes = encodeJson(note);
    if (!noteFile.open(QIODevice::WriteOnly) || noteFile.write(bytes) != bytes.size() || !noteFile.commit()) {
        m_error = noteFile.errorString();
        return false;
    }
    m_file.setFileName(partPath());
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
