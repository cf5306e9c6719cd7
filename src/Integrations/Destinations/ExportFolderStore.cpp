/*
 * Holds the vault's current status and runs exports against it. After construction, status changes
 * pass through setStatus, which signals real changes only. An export rechecks the folder, finds
 * its exporter, reserves a file name, awaits the exporter and then adds the wiki pages; names are
 * settled before the await because note and pages refer to each other.
 */
#include "Integrations/Destinations/ExportFolderStore.h"

#include "Export/ExporterRegistry.h"
#include "Integrations/Destinations/DestinationsSettings.h"
#include "Integrations/Destinations/VaultIOError.h"

#include <QFile>
#include <QFileInfo>

namespace Corvane {

ExportFolderStore::ExportFolderStore(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_folder(defaults, DestinationsSettings::vaultFolderBookmark, Logger::make(QStringLiteral("ExportFolderStore")),
               {QStringLiteral("vault")})
{
    // Assigned directly, without a signal: nothing can be connected to this object yet.
    m_status = m_folder.resolveStored();
}

void ExportFolderStore::setStatus(VaultStatus status)
{
    if (status == m_status)
        return;
    // Stored before the signal goes out, so a slot that reads vaultStatus() gets the new value.
    m_status = std::move(status);
    Q_EMIT vaultStatusChanged();
}

void ExportFolderStore::pickVault(const std::optional<QUrl> &chosen)
{
    // When adoptPicked throws, setStatus is not reached and the old status stays.
    setStatus(m_folder.adoptPicked(chosen));
}

void ExportFolderStore::persistAndAdopt(const QString &path)
{
    setStatus(m_folder.persistAndAdopt(path));
}

void ExportFolderStore::setExporterRegistry(std::shared_ptr<const ExporterRegistry> registry)
{
    m_registry = std::move(registry);
}

const VaultStatus &ExportFolderStore::recheckedStatus()
{
    // The pointer looks into m_status, so it must not be used once setStatus has replaced the
    // value. A vault that was never configured takes neither branch.
    if (const auto *configured = std::get_if<FolderConfigured>(&m_status)) {
        if (const auto reason = BookmarkedFolder::check(configured->rootPath))
            setStatus(FolderUnavailable{*reason});
    } else if (std::holds_alternative<FolderUnavailable>(m_status)) {
        setStatus(m_folder.resolveStored());
    }
    return m_status;
}

QString ExportFolderStore::usableRoot()
{
    // Does not look for an unavailable vault again; exportTranscript calls recheckedStatus first
    // for that.
    const auto *configured = std::get_if<FolderConfigured>(&m_status);
    if (!configured)
        throw VaultIOError::notConfigured();
    if (const auto reason = BookmarkedFolder::check(configured->rootPath)) {
        setStatus(FolderUnavailable{*reason});
        throw VaultIOError::notConfigured();
    }
    return configured->rootPath;
}

VaultNoteWriter::Subfolders ExportFolderStore::ensureSubfolders()
{
    return VaultNoteWriter(usableRoot()).ensureSubfolders();
}

QCoro::Task<QString> ExportFolderStore::exportTranscript(TranscriptExportDTO record, ExportFormat format,
                                                         std::optional<QString> destinationSubfolder,
                                                         bool writeSourcePage)
{
    if (!isConfigured(recheckedStatus()))
        throw VaultIOError::notConfigured();
    // The registry and format checks come before any work on disk, so an export that cannot start
    // leaves no folders or empty note behind.
    if (!m_registry)
        throw VaultIOError::noExporterRegistry();
    // This shared pointer keeps the exporter alive while the coroutine is suspended, even if the
    // registry is replaced meanwhile.
    const std::shared_ptr<const Exporter> exporter = m_registry->exporter(format);
    if (!exporter)
        throw VaultIOError::unsupportedFormat(format);

    const VaultNoteWriter writer(usableRoot());
    const VaultNoteWriter::Subfolders layout = writer.ensureSubfolders();
    const QString folder = writer.targetFolder(destinationSubfolder, layout);
    const QString base = VaultNoteWriter::makeFilenameBase(record);
    // From here until the exporter has written, the name is held by an empty file, which the
    // handler below recognises by its size of 0.
    const QString path = VaultNoteWriter::reserveCollisionFreePath(folder, base,
                                                                   ExportFormats::fileNameExtension(format));
    // The source page's name is chosen before the note is written, so the
    // note links to the page this transcript gets (a title another
    // transcript's page has already takes a name of its own).
    std::optional<QString> sourcePage;
    if (format == ExportFormat::markdown && writeSourcePage) {
        sourcePage = VaultNoteWriter::sourcePageName(record, layout.wiki);
        record.sourcePageName = sourcePage;
    }

    try {
        auto writing = exporter->exportTo(record, path);
        co_await std::move(writing);
    } catch (...) {
        // Give the reserved name back unless the exporter left something in it.
        if (QFileInfo(path).size() == 0)
            QFile::remove(path);
        throw;
    }

    // The pages follow the finished note, so a failed exporter adds none. Speaker pages are
    // written even when the caller declined the source page.
    if (format == ExportFormat::markdown) {
        // Taken from the path because the reserved name may differ from base. completeBaseName
        // cuts only the last suffix: "Plan 1.2.md" gives "Plan 1.2", where baseName would give
        // "Plan 1".
        const QString notePage = QFileInfo(path).completeBaseName();
        if (sourcePage)
            writer.writeSourcePage(record, layout.wiki, *sourcePage, notePage);
        writer.writeSpeakerPages(record, layout.wiki);
    }
    co_return path;
}

} // namespace Corvane

#include "moc_ExportFolderStore.cpp"
