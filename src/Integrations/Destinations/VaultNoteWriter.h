#pragma once

// The file work of a vault export, under one vault root: the folder layout,
// the destination folder, collision-free note names and the source and
// speaker pages in `wiki`.
//
// What it guarantees:
//  - nothing is created or written outside the root: a destination with a
//    ".." component, an absolute path outside the root, or a folder that
//    resolves (through a link) outside it is refused; the root itself is
//    never created, only "raw", "source" and "wiki" and the destination's
//    folders below it;
//  - file names and wiki links come from the same sanitised name, and every
//    name component is capped well under the file system's limit;
//  - a note's file is created exclusively, so two exports racing for one
//    name end in two files;
//  - a transcript's source page belongs to that transcript: another
//    transcript with the same (or no) title gets a page of its own; a
//    rewritten page keeps its first "created:" date;
//  - an existing speaker page is never overwritten.
// Every failure is a VaultIOError naming the path and the system's reason.

#include "Export/TranscriptExportDTO.h"

#include <QString>

#include <optional>

namespace Corvane {

class VaultNoteWriter
{
public:
    struct Subfolders
    {
        QString raw;
        QString source;
        QString wiki;
    };

    static constexpr QLatin1StringView rawFolderName{"raw"};
    static constexpr QLatin1StringView sourceFolderName{"source"};
    static constexpr QLatin1StringView wikiFolderName{"wiki"};

    // `rootPath`: an existing directory (the caller checked it).
    explicit VaultNoteWriter(QString rootPath);

    // Creates the three layout folders where missing; an existing one is
    // fine, anything else at its name is a writeFailed.
    Subfolders ensureSubfolders() const;

    // The folder a note goes to: `raw` without a destination, else the
    // destination below the root (surrounding white space and "/" trimmed;
    // an absolute path inside the root counts as the part below it), created
    // one level at a time. Throws destinationOutsideVault or writeFailed.
    QString targetFolder(const std::optional<QString> &destination, const Subfolders &layout) const;

    // "yyyy-MM-dd HH-mm" in local time, then a space and the sanitised title
    // when it has one.
    static QString makeFilenameBase(const TranscriptExportDTO &record);
    // The text as one capped file-name component (see PageName::forFile).
    static QString sanitizeForFilename(const QString &text);
    // The first "<base>.<ext>", "<base> 2.<ext>", ... with nothing at its
    // path. Creates nothing, so only a hint: see reserveCollisionFreePath.
    static QString resolveCollisionFreePath(const QString &folder, const QString &basename, const QString &extension);
    // Creates the first free name of that series as an empty file, atomically
    // (it fails if the name exists), and returns its path. Throws writeFailed.
    static QString reserveCollisionFreePath(const QString &folder, const QString &basename, const QString &extension);

    // Writes (or rewrites) the transcript's source page `pageName` (see
    // sourcePageName) in `wiki`, linking to the note page `notePage` (a file
    // name without ".md"); returns its path.
    QString writeSourcePage(const TranscriptExportDTO &record, const QString &wikiFolder, const QString &pageName,
                            const QString &notePage) const;
    // Writes the page of every speaker whose page does not exist yet.
    void writeSpeakerPages(const TranscriptExportDTO &record, const QString &wikiFolder) const;

    // The page name a transcript's source page takes in `wikiFolder`.
    static QString sourcePageName(const TranscriptExportDTO &record, const QString &wikiFolder);

private:
    QString m_root;
};

} // namespace Corvane
