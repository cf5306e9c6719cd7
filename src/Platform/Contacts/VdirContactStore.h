#pragma once

// The contacts of one vdir folder: every .vcf file in it (and in its
// subfolders, one address book each), in file-name order, each card with
// the file it came from. A file that cannot be read or parsed is skipped.
//
// The folder may be filled by a sync tool from anywhere, so one read of it is
// bounded: each file by its size, the whole folder by Limits (the files after
// the limit are left out). Reading is blocking: callers on the event loop run
// it on a worker thread.

#include "Platform/Contacts/ContactSearchResult.h"
#include "Platform/Contacts/StoredContact.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Corvane {

class VdirContactStore
{
public:
    // What one read of the folder may take. Address books of thousands of
    // contacts with photos stay well inside.
    struct Limits
    {
        qint64 bytesPerRead = 256 * 1024 * 1024;
        int filesPerRead = 100'000;
    };

    explicit VdirContactStore(QString folder);
    VdirContactStore(QString folder, Limits limits);

    // Configured, a folder, and readable.
    bool isAvailable() const;
    // There is no whole-book read: a folder synced from anywhere can hold
    // millions of cards, so every reader asks for the matches it can show.
    // The first `maxResults` contacts whose card `matches` (called with the
    // photo still encoded), in folder order; only their photos are decoded.
    // Reading stops at `maxResults` matches or at the limits. Throws
    // ContactStoreError(folderUnavailable) when the folder cannot be listed.
    ContactSearchResult search(const std::function<bool(const VCard &)> &matches, int maxResults) const;

private:
    QStringList files() const;

    QString m_folder;
    Limits m_limits;
};

} // namespace Corvane
