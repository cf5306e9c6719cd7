/*
 * Searches one folder of contact cards afresh on each call, with nothing kept between searches.
 * The file list is made first, after a check that the folder can be read; the files are then read
 * and parsed one at a time, and each card is offered to the caller's predicate. The loop ends when
 * enough cards match, a limit is reached or the files run out.
 */
#include "Platform/Contacts/VdirContactStore.h"

#include "Platform/Contacts/ContactStoreError.h"
#include "Platform/Contacts/VCardReader.h"
#include "Platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>


namespace Corvane {

namespace {

// Applied twice: to the listed size, which skips a large file unread, and again as the cap of the
// read itself, for a file that grows in between.
constexpr qint64 kMaxVcfBytes = 8 * 1024 * 1024;

} // namespace

VdirContactStore::VdirContactStore(QString folder)
    : VdirContactStore(std::move(folder), Limits())
{
}

VdirContactStore::VdirContactStore(QString folder, Limits limits)
    : m_folder(std::move(folder))
    , m_limits(limits)
{
}

bool VdirContactStore::isAvailable() const
{
    // Refused before any lookup, because QDir takes an empty path for the current directory.
    if (m_folder.isEmpty())
        return false;
    const QFileInfo info(m_folder);
    // On a directory, read permission lists the names, but execute permission is needed to open
    // the files inside.
    return info.isDir() && info.isReadable() && info.isExecutable();
}

QStringList VdirContactStore::files() const
{
    if (!isAvailable())
        throw ContactStoreError(ContactStoreErrorCode::folderUnavailable,
                                QStringLiteral("The contacts folder %1 cannot be read.").arg(m_folder),
                                ErrorDomain::storage, ErrorKind::storageReadFailed);
    QStringList files;
    const QDir root(m_folder);
    for (const QString &name : root.entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name))
        files.append(root.filePath(name));
    // Goes one level down only; folders inside a subfolder are not visited.
    for (const QString &sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name)) {
        const QDir book(root.filePath(sub));
        for (const QString &name : book.entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name))
            files.append(book.filePath(name));
    }
    return files;
}

ContactSearchResult VdirContactStore::search(const std::function<bool(const VCard &)> &matches, int maxResults) const
{
    ContactSearchResult result;
    for (const QString &path : files()) {
        // Tested before the limits, so a search that has found enough does not set `incomplete`,
        // even with files left unread.
        if (result.matches.size() >= maxResults)
            break;
        if (result.filesRead >= m_limits.filesPerRead || result.bytesRead >= m_limits.bytesPerRead) {
            result.incomplete = true;
            break;
        }
        const qint64 size = QFileInfo(path).size();
        if (size > kMaxVcfBytes)
            continue; // one card file is never that large: not a contact
        // Checked before reading, so the total stays within the limit: with 250 MiB read and 256
        // MiB allowed, a file of 7 MiB ends the search.
        if (result.bytesRead + size > m_limits.bytesPerRead) {
            result.incomplete = true;
            break;
        }
        QByteArray bytes;
        try {
            bytes = RegularFile::readAll(path, kMaxVcfBytes);
        } catch (const RegularFileError &) {
            continue; // vanished, unreadable, grown too large or not a file: the others still count
        }
        ++result.filesRead;
        result.bytesRead += bytes.size();
        const QString base = QFileInfo(path).completeBaseName();
        QList<VCard> cards = VCardReader::parse(bytes, VCardReader::Photos::encoded);
        for (int i = 0; i < cards.size() && result.matches.size() < maxResults; ++i) {
            VCard &card = cards[i];
            if (!matches(card))
                continue;
            VCardReader::decodePhoto(card);
            QString identifier = card.uid;
            // Without a UID the file name stands in, plus the card's position in the file when it
            // holds several: the third card of team.vcf becomes "team#2", whether or not the first
            // two matched.
            if (identifier.isEmpty())
                identifier = cards.size() == 1 ? base : base + QLatin1Char('#') + QString::number(i);
            result.matches.append(StoredContact{identifier, std::move(card)});
        }
    }
    return result;
}

} // namespace Corvane
