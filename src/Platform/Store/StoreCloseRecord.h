#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace Corvane {

// What a clean close of a store file leaves beside it ("<store>.closed"):
// the file as it was then (device, inode, size, modification time) and when
// it last passed SQLite's full integrity check. It lets the next launch skip
// that check, which reads the whole file, when nothing has touched the file
// since: a record that is missing or unreadable, a file that differs from
// it, or a write-ahead log beside the file (an unclean end, another process
// at work) all mean the full check runs.
//
// A record is only written once the file system's clock has moved past the
// file's last modification, so a later write to the file always gives it
// another modification time, however soon it comes.
class StoreCloseRecord
{
public:
    static QString pathFor(const QString &storePath);

    // The record beside `storePath`, if there is one that reads.
    static std::optional<StoreCloseRecord> read(const QString &storePath);
    // Records the file at `storePath` as it is now (its connections all
    // closed, its log merged and removed). False, with no record left, when
    // there is no file, a log is beside it, or the record cannot be written.
    static bool write(const QString &storePath, const QDateTime &lastFullCheck);
    static void remove(const QString &storePath);

    // Whether the file at `storePath` is the one recorded, unchanged, with no
    // log beside it, and its SQLite header counts exactly the pages it holds.
    bool matches(const QString &storePath) const;
    QDateTime lastFullCheck() const { return m_lastFullCheck; }

private:
    quint64 m_device = 0;
    quint64 m_inode = 0;
    qint64 m_size = 0;
    qint64 m_modifiedNs = 0;
    QDateTime m_lastFullCheck;
};

} // namespace Corvane
