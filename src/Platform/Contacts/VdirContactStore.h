#pragma once

// The contacts of one vdir folder: every .vcf file in it (and in its
// subfolders, one address book each), in file-name order, each card with
// the file it came from. A file that cannot be read or parsed is skipped.

#include "Platform/Contacts/VCard.h"

#include <QList>
#include <QString>

namespace Corvane {

struct StoredContact
{
    QString identifier; // the card's UID, else the file's name without ".vcf"
    VCard card;
};

class VdirContactStore
{
public:
    explicit VdirContactStore(QString folder);

    // Configured, a folder, and readable.
    bool isAvailable() const;
    // Throws ContactStoreError(folderUnavailable) when the folder cannot be listed.
    QList<StoredContact> contacts() const;

private:
    QString m_folder;
};

} // namespace Corvane
