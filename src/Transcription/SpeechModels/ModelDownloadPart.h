#pragma once

#include <QFile>
#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane {

// A model file while it downloads: "<file>.part" in the variant's staging
// folder, with a small note beside it ("download.json": the address, the
// hub's validator of the file and its full length) so that a transfer that
// broke, or an app that was quit, carries on from the bytes already on disk
// instead of starting again. The part never has the model's own name and
// never sits in a folder the loader reads; only finish() gives it its name.
//
// The staging area is the app's own: a symbolic link found in it (the area
// itself, the variant's folder, the note or the part) is removed as a link,
// never followed, so a link to a user's folder can never have that folder
// emptied or a model written into it. The note is read only when it is a
// small regular file (a FIFO or a device there is refused, never waited on).
class ModelDownloadPart
{
public:
    struct Note
    {
        QString source;
        std::optional<QString> validator; // the ETag (or Last-Modified) the bytes came with
        std::optional<qint64> length;     // the whole file's size, when the hub said it
        bool operator==(const Note &) const = default;
    };

    // `folder` is the variant's staging folder, `fileName` the model file's name.
    ModelDownloadPart(QString folder, QString fileName);

    // Longest note read.
    static constexpr qint64 kMaxNoteBytes = 64 * 1024;

    // Makes `folder` and its parent (the staging root) real folders: a link
    // or a file at either name is removed first. False when the disk refuses.
    static bool claimFolder(const QString &folder);
    // Removes `path`: a folder with what it holds, anything else (a link to a
    // folder included) by its name alone. False when something stayed.
    static bool removeWithoutFollowing(const QString &path);

    // The bytes kept from an earlier transfer of `source`, with its note; none
    // when there are none, the note is unreadable or names another address,
    // or the part is not shorter than the whole file (the folder is then
    // cleared). Reads the disk: call it off the GUI thread.
    qint64 resumable(const QUrl &source);
    const std::optional<Note> &note() const { return m_note; }
    // After the folder was wiped: nothing is kept any more.
    void forget() { m_note.reset(); }

    // Opens the part for writing: after the kept bytes (`append`), or empty.
    // The note is written first, so that what lands on disk is always described.
    // False with errorString() when the disk refuses.
    bool open(const Note &note, bool append);
    bool write(const QByteArray &bytes);
    // Bytes in the part (written ones included).
    qint64 size() const;
    QString errorString() const { return m_error; }

    // Flushes and closes; the bytes stay for a later resume.
    void close();
    // Closes, drops the note and gives the part the model's name, ready to be
    // checked and moved into place with its folder. False when the disk refuses.
    bool finish();

    QString partPath() const;
    QString notePath() const;

private:
    QString m_folder;
    QString m_fileName;
    QFile m_file;
    std::optional<Note> m_note;
    QString m_error;
};

} // namespace Corvane
