#include "Platform/Contacts/VdirContactStore.h"

#include "Platform/Contacts/ContactStoreError.h"
#include "Platform/Contacts/VCardReader.h"
#include "Platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>

namespace Corvane {

namespace {

constexpr qint64 kMaxVcfBytes = 8 * 1024 * 1024;

} // namespace

VdirContactStore::VdirContactStore(QString folder)
    : m_folder(std::move(folder))
{
}

bool VdirContactStore::isAvailable() const
{
    if (m_folder.isEmpty())
        return false;
    const QFileInfo info(m_folder);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

QList<StoredContact> VdirContactStore::contacts() const
{
    if (!isAvailable())
        throw ContactStoreError(ContactStoreErrorCode::folderUnavailable,
                                QStringLiteral("The contacts folder %1 cannot be read.").arg(m_folder),
                                ErrorDomain::storage, ErrorKind::storageReadFailed);
    QStringList files;
    const QDir root(m_folder);
    for (const QString &name : root.entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name))
        files.append(root.filePath(name));
    for (const QString &sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name)) {
        const QDir book(root.filePath(sub));
        for (const QString &name : book.entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name))
            files.append(book.filePath(name));
    }
    QList<StoredContact> out;
    for (const QString &path : std::as_const(files)) {
        QByteArray bytes;
        try {
            bytes = RegularFile::readAll(path, kMaxVcfBytes);
        } catch (const RegularFileError &) {
            continue;
        }
        const QString base = QFileInfo(path).completeBaseName();
        const QList<VCard> cards = VCardReader::parse(bytes);
        for (int i = 0; i < cards.size(); ++i) {
            const VCard &card = cards.at(i);
            QString identifier = card.uid;
            if (identifier.isEmpty())
                identifier = cards.size() == 1 ? base : base + QLatin1Char('#') + QString::number(i);
            out.append(StoredContact{identifier, card});
        }
    }
    return out;
}

} // namespace Corvane
