#pragma once

// The vault: the folder the user chose for exported notes, remembered under
// "export.folder.bookmark" and published as one observable status that every
// vault feature reads. Built once by the app with the settings store; the
// status is settled when the constructor returns.
//
// It also writes transcripts into the vault: the registered file exporter
// writes the note (in `raw`, or a destination folder below the root), and a
// Markdown export adds the transcript's source page and missing speaker
// pages in `wiki` (see VaultNoteWriter for what is guaranteed on disk).
// Before each export the folder is checked again: a vault that went away or
// became unwritable turns `unavailable` and the export fails with
// notConfigured; nothing is created in its place. An unavailable vault is
// looked for again at the next export (recheckedStatus()), so a disk that was
// away for one export is used again once it is back.
//
// Main thread only. An export suspends only while the exporter writes.

#include "Export/ExportFormat.h"
#include "Export/TranscriptExportDTO.h"
#include "Integrations/Destinations/BookmarkedFolder.h"
#include "Integrations/Destinations/FolderStatus.h"
#include "Integrations/Destinations/VaultNoteWriter.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

namespace Corvane {

class ExporterRegistry;
class UserDefaults;

using VaultStatus = FolderStatus;

class ExportFolderStore : public QObject
{
    Q_OBJECT

public:
    explicit ExportFolderStore(UserDefaults &defaults, QObject *parent = nullptr);

    const VaultStatus &vaultStatus() const { return m_status; }
    // The status as it is now: a configured vault is checked again and an
    // unavailable one is resolved again from the stored folder. What every
    // export asks before it writes.
    const VaultStatus &recheckedStatus();

    // The folder dialog's answer (nothing when it was closed): throws
    // FolderPickerError userCancelled or bookmarkCreationFailed, leaving
    // everything as it was; otherwise the folder is stored and the status
    // says whether it is usable.
    void pickVault(const std::optional<QUrl> &chosen);
    // Makes `path` the vault. Throws FolderPickerError::bookmarkCreationFailed.
    void persistAndAdopt(const QString &path);

    // Set once by the app, right after construction.
    void setExporterRegistry(std::shared_ptr<const ExporterRegistry> registry);

    // Throws VaultIOError (notConfigured, writeFailed).
    VaultNoteWriter::Subfolders ensureSubfolders();

    // Exports one transcript and returns the note's path. Throws
    // VaultIOError, or the exporter's own error unchanged.
    QCoro::Task<QString> exportTranscript(TranscriptExportDTO record, ExportFormat format,
                                          std::optional<QString> destinationSubfolder = std::nullopt,
                                          bool writeSourcePage = true);

    static QString makeFilenameBase(const TranscriptExportDTO &record)
    {
        return VaultNoteWriter::makeFilenameBase(record);
    }

Q_SIGNALS:
    // Emitted only when the status really changed.
    void vaultStatusChanged();

private:
    void setStatus(VaultStatus status);
    // The root of a vault that is usable right now; throws notConfigured.
    QString usableRoot();

    BookmarkedFolder m_folder;
    VaultStatus m_status = FolderUnconfigured{};
    std::shared_ptr<const ExporterRegistry> m_registry;
};

} // namespace Corvane
