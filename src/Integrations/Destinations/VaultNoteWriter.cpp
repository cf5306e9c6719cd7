#include "Integrations/Destinations/VaultNoteWriter.h"

#include "Export/PageName.h"
#include "Export/SourcePageRenderer.h"
#include "Integrations/Destinations/VaultIOError.h"
#include "Platform/RegularFile.h"
#include "Platform/TextFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Corvane {

namespace {

// How many numbered names a note tries before giving up.
constexpr int kMaxNameAttempts = 10000;

QString join(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

bool isInside(const QString &canonicalPath, const QString &canonicalRoot)
{
    return canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

// Makes `name` inside `parent` when it is missing; an existing folder is fine.
void makeFolder(const QString &parent, const QString &name)
{
    const QString path = join(parent, name);
    const QFileInfo info(path);
    if (info.isDir())
        return;
    if (info.exists() || info.isSymLink())
        //% "Something other than a folder is in the way."
        throw VaultIOError::writeFailed(path, qtTrId("vault.error.notAFolder"));
    if (!QDir(parent).mkdir(name) && !QFileInfo(path).isDir())
        //% "The folder could not be created."
        throw VaultIOError::writeFailed(path, qtTrId("vault.error.folderNotCreated"));
}

// Creates `path` as a new empty file; false when something is there already.
bool createExclusively(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return false;
    throw VaultIOError::writeFailed(path, file.errorString());
}

void writePage(const QString &path, const QString &text)
{
    try {
        RegularFile::writeAtomically(path, text.toUtf8());
    } catch (const RegularFileError &error) {
        throw VaultIOError::writeFailed(path, error.reason());
    }
}

QString readText(const QString &path)
{
    try {
        QFile file(path);
        RegularFile::openForReading(file);
        return QString::fromUtf8(file.readAll());
    } catch (const RegularFileError &) {
        return {};
    }
}

QString shortId(const QUuid &id)
{
    return uuidText(id).left(8);
}

} // namespace

VaultNoteWriter::VaultNoteWriter(QString rootPath)
    : m_root(std::move(rootPath))
{
}

VaultNoteWriter::Subfolders VaultNoteWriter::ensureSubfolders() const
{
    for (const auto name : {rawFolderName, sourceFolderName, wikiFolderName})
        makeFolder(m_root, name);
    return Subfolders{join(m_root, rawFolderName), join(m_root, sourceFolderName), join(m_root, wikiFolderName)};
}

QString VaultNoteWriter::targetFolder(const std::optional<QString> &destination, const Subfolders &layout) const
{
    if (!destination)
        return layout.raw;
    QString relative = destination->trimmed();
    if (relative.count(QLatin1Char('/')) == relative.size())
        return layout.raw; // empty, or only slashes
    // A folder picked in a dialog arrives absolute; inside the vault it is
    // the part below the root, anywhere else it is refused.
    if (QDir::isAbsolutePath(relative)) {
        const QString clean = QDir::cleanPath(relative);
        if (clean == m_root)
            return m_root;
        if (!clean.startsWith(m_root + QLatin1Char('/')))
            throw VaultIOError::destinationOutsideVault(*destination);
        relative = clean.mid(m_root.size() + 1);
    }
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    while (relative.endsWith(QLatin1Char('/')))
        relative.chop(1);
    if (relative.isEmpty())
        return layout.raw;

    const QStringList components = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (components.contains(QStringLiteral("..")))
        throw VaultIOError::destinationOutsideVault(*destination);

    const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    QString folder = m_root;
    for (const QString &component : components) {
        if (component == QLatin1String("."))
            continue;
        makeFolder(folder, component);
        folder = join(folder, component);
        // A link inside the vault may point out of it; never follow one out.
        if (!isInside(QFileInfo(folder).canonicalFilePath(), canonicalRoot))
            throw VaultIOError::destinationOutsideVault(*destination);
    }
    return folder;
}

QString VaultNoteWriter::makeFilenameBase(const TranscriptExportDTO &record)
{
    const QDateTime local = record.createdAt.isValid() ? record.createdAt.toLocalTime()
                                                       : QDateTime(QDate(1970, 1, 1), QTime(0, 0));
    const QDate date = local.date();
    const QTime time = local.time();
    QString base = QStringLiteral("%1-%2-%3 %4-%5")
                       .arg(date.year(), 4, 10, QLatin1Char('0'))
                       .arg(date.month(), 2, 10, QLatin1Char('0'))
                       .arg(date.day(), 2, 10, QLatin1Char('0'))
                       .arg(time.hour(), 2, 10, QLatin1Char('0'))
                       .arg(time.minute(), 2, 10, QLatin1Char('0'));
    const QString title = sanitizeForFilename(record.title);
    if (!title.isEmpty())
        base += QLatin1Char(' ') + title;
    return base;
}

QString VaultNoteWriter::sanitizeForFilename(const QString &text)
{
    return PageName::forFile(text);
}

QString VaultNoteWriter::resolveCollisionFreePath(const QString &folder, const QString &basename,
                                                  const QString &extension)
{
    for (int n = 1; n < kMaxNameAttempts; ++n) {
        const QString name = n == 1 ? basename : basename + QLatin1Char(' ') + QString::number(n);
        const QString path = join(folder, name + QLatin1Char('.') + extension);
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
    //% "No free file name is left."
    throw VaultIOError::writeFailed(join(folder, basename), qtTrId("vault.error.noFreeName"));
}

QString VaultNoteWriter::reserveCollisionFreePath(const QString &folder, const QString &basename,
                                                  const QString &extension)
{
    for (int n = 1; n < kMaxNameAttempts; ++n) {
        const QString name = n == 1 ? basename : basename + QLatin1Char(' ') + QString::number(n);
        const QString path = join(folder, name + QLatin1Char('.') + extension);
        if (createExclusively(path))
            return path;
    }
    //% "No free file name is left."
    throw VaultIOError::writeFailed(join(folder, basename), qtTrId("vault.error.noFreeName"));
}

QString VaultNoteWriter::sourcePageName(const TranscriptExportDTO &record, const QString &wikiFolder)
{
    // The name the note's own link uses ("[[Source - <title>]]").
    const QString plain = QLatin1String("Source - ") + PageName::forTitle(record.title, record.id);
    const QString plainPath = join(wikiFolder, plain + QLatin1String(".md"));
    if (!QFileInfo::exists(plainPath))
        return plain;
    // Taken by another transcript of the same title: this one gets its own.
    const auto owner = SourcePageRenderer::readTranscriptId(readText(plainPath));
    return owner == record.id ? plain : plain + QLatin1Char(' ') + shortId(record.id);
}

QString VaultNoteWriter::writeSourcePage(const TranscriptExportDTO &record, const QString &wikiFolder,
                                         const QString &pageName, const QString &notePage) const
{
    const QString path = join(wikiFolder, pageName + QLatin1String(".md"));
    const auto preserved = QFileInfo::exists(path) ? SourcePageRenderer::readPreservedCreated(readText(path))
                                                   : std::nullopt;
    writePage(path, SourcePageRenderer::render(record, preserved, notePage));
    return path;
}

void VaultNoteWriter::writeSpeakerPages(const TranscriptExportDTO &record, const QString &wikiFolder) const
{
    for (const SpeakerExportDTO &speaker : record.speakers) {
        const QString name = sanitizeForFilename(speaker.name);
        if (name.isEmpty())
            continue;
        const QString path = join(wikiFolder, name + QLatin1String(".md"));
        // Claimed first, so a page that appeared meanwhile is never replaced.
        if (!createExclusively(path))
            continue;
        try {
            writePage(path, SpeakerPageRenderer::render(speaker, record.createdAt));
        } catch (const VaultIOError &) {
            QFile::remove(path);
            throw;
        }
    }
}

} // namespace Corvane
