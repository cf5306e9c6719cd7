#pragma once

// The one set of operations every automation surface runs: corvane: links,
// the bus interface and the `corvane` subcommands call these, never a copy
// of their own. Failures are AutomationError values; nothing is shown.
//
// - Lookups, search and the newest transcript leave out transcripts whose
//   recording is in the trash.
// - Exports to the vault go through the vault store (its subfolder setting,
//   cleaned by DestinationSubfolder as the automatic export cleans it;
//   naming and collision rules, source page). Exports to any other folder
//   write "<recording title>.md" (else "Transcript.md") there, with the name
//   made safe for one file-name component and never replacing a file: a
//   taken name gets " 2", " 3", ... before ".md".
// - A file handed over by path is transcribed where it lies; one handed over
//   as bytes is first written into the recordings folder under its made-safe
//   name (a unique one when taken), never into a shared temporary folder,
//   and that copy is removed again when the run makes no transcript. A path
//   that is not a readable regular file (a FIFO, a device, a folder, a file
//   that is missing) fails as fileNotReadable before any run starts.
// - Response files go only into our own responses folder, under the bare,
//   made-safe name of what the caller asked for, and only as new files: a
//   name that exists is refused and the file left as it was.
//
// Main thread only; the work suspends only in the awaited services.

#include "Corvane/Automation/EntityQueries.h"
#include "Corvane/Automation/TranscriptEntity.h"
#include "Integrations/Search/SearchHit.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class AppCoordinator;
class ExportFolderStore;
class ExporterRegistry;
class ModelContext;
class Transcript;
class UserDefaults;

class AutomationOperations
{
public:
    static constexpr int searchLimit = 10;
    static constexpr int snippetLength = 200;

    // The library's search (its best hits first; may throw).
    using SearchFunction = std::function<QCoro::Task<std::vector<SearchHit>>(QString query, int limit)>;
    // A new pipeline's single-file entry: the saved transcript. When the run
    // saved none it throws an AutomationError (pipelineFailed) carrying the
    // pipeline's own message.
    using TranscribeFunction = std::function<QCoro::Task<std::shared_ptr<Transcript>>(QUrl file, QString title)>;

    struct Services
    {
        ModelContext &context;
        UserDefaults &defaults;
        ExportFolderStore *vaultStore = nullptr; // null: no vault
        std::shared_ptr<const ExporterRegistry> exporters{};
        AppCoordinator *coordinator = nullptr; // null: navigation does nothing
        SearchFunction search{};
        TranscribeFunction transcribe{};           // a file named by its path
        TranscribeFunction transcribeHandedOver{}; // a file handed over as bytes; empty: `transcribe`
        QString recordingsFolder{};
        QString responsesFolder{};
    };

    explicit AutomationOperations(Services services);

    EntityQueries queries() const { return EntityQueries(m_services.context); }

    // Navigation: leaves a request for the screen and selects it.
    void showSearch(const QString &query);
    void openTranscript(const QUuid &id);
    void newVoiceMemo(const QString &title);
    void showHome();
    // Selects the library with the newest transcript pending; nothing (and
    // no navigation) on an empty library.
    std::optional<TranscriptEntity> openLastTranscript();

    // The transcript's note in the vault; returns its path.
    QCoro::Task<QString> exportToVault(QUuid id);
    // Into `folder`: the vault's root goes through the vault, any other
    // folder gets the note directly (see above). Returns the note's path.
    QCoro::Task<QString> exportToFolder(QUuid id, QString folder);

    // At most 10 hits, the best of each transcript, best first; transcripts
    // gone or in the trash are left out.
    QCoro::Task<std::vector<SearchHit>> searchHits(QString query);
    QCoro::Task<std::vector<TranscriptEntity>> search(QString query);

    // `path`: absolute, or a file: URL carrying the exact bytes of a name
    // that is not UTF-8 (text on the bus and in links is UTF-8 only).
    QCoro::Task<TranscriptEntity> transcribeFile(QString path);
    QCoro::Task<TranscriptEntity> transcribeData(QString fileName, QByteArray data);

    // The transcript as scripts read it: id, name, creationDate, duration,
    // body (the whole text) and vaultURL (always empty).
    QJsonObject transcriptProperties(const QUuid &id) const;

    // Writes `bytes` as a new file in the responses folder; returns its path.
    // The file is made and synced on a worker thread: a caller with many
    // links to answer never holds up the event loop with the disk.
    QCoro::Task<QString> writeResponse(QString requestedName, QByteArray bytes) const;

    // The title of a transcribed file: its name without the last extension,
    // else the whole name; bytes of the name that are not UTF-8 show as U+FFFD.
    static QString titleForFile(const QString &path);

private:
    std::shared_ptr<Transcript> requireTranscript(const QUuid &id) const;
    QCoro::Task<TranscriptEntity> transcribe(TranscribeFunction function, QString path, QString title);

    Services m_services;
};

} // namespace Corvane
