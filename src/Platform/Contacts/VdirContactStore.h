#pragma once

// The contacts of one vdir folder: every .vcf file in it (and in its
// subfolders, one address book each), in file-name order, each card with
// the file it came from. A file that cannot be read or parsed is skipped.

#include "Platform/Contacts/StoredContact.h"

#include <QList>
#include <QString>

namespace Corvane {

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
