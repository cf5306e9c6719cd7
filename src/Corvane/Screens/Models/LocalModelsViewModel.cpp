/*
 * Keeps the catalog and installed-model lists behind the model screens and runs the work that
 * changes them. State flows one way: reload() gathers a Snapshot over several awaits, apply()
 * moves it into the members, and publishRows() rebuilds both row lists from those members through
 * rowStatus(). Downloads, default changes and removals run as coroutines against the shared store
 * and downloader and end by reloading, so the lists follow the store and are not edited by hand.
 * Download progress, interrupted variants and integrity results are held per variant ID and merged
 * in when the rows are built. Code that resumes after an await has to check its token before
 * touching members, since the view model may be gone by then.
 */
#include "Corvane/Screens/Models/LocalModelsViewModel.h"

#include "Corvane/Screens/Models/LocalModelCategory.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/BootClock/BootClock.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Transcription/SpeechModels/ModelCatalog.h"
#include "Transcription/SpeechModels/ModelDownloader.h"
#include "Transcription/SpeechModels/ModelStoreError.h"
#include "Transcription/SpeechModels/ModelStoragePaths.h"
#include "Transcription/SpeechModels/ModelStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

#include <algorithm>

namespace Corvane {

namespace {

const Logger &localModelsVMLog()
{
    // A function-local static is built on first use, so logging does not depend on the
    // initialisation order of globals in other translation units.
    static const Logger logger = Logger::make(QStringLiteral("LocalModelsVM"));
    return logger;
}

// Gives the text used both in the log and in the message shown to the user. The cast picks out the
// application's own errors, whose message() is already a QString; for others what() is read as
// UTF-8.
QString describe(const std::exception &error)
{
    if (const auto *ours = dynamic_cast<const CorvaneError *>(&error))
        return ours->message();
    return QString::fromUtf8(error.what());
}

// One row of either list: a catalog entry, an installed model, or both.
struct ModelRow
{
    QString variantID;
    QString displayName;
    qint64 sizeMB = 0;
    // Also carries the progress, transfer text and default flag, which the role table below reads
    // out as separate roles.
    LocalModelRowStatus status;
    bool isRecommended = false;
};

// One table serves both lists: its names() set up the models in the constructor and its rows()
// fill them in publishRows(), so names and values cannot drift apart. A role added here appears in
// the catalog list and the installed list alike.
const RoleTable<ModelRow> &modelRowRoles()
{
    static const RoleTable<ModelRow> table{
        {"variantId", [](const ModelRow &row) { return row.variantID; }},
        {"displayName", [](const ModelRow &row) { return row.displayName; }},
        {"sizeMB", [](const ModelRow &row) { return row.sizeMB; }},
        {"caption", [](const ModelRow &row) { return LocalModelsViewModel::caption(row.variantID, row.sizeMB); }},
        {"status", [](const ModelRow &row) { return row.status.name(); }},
        {"progress", [](const ModelRow &row) { return row.status.progress; }},
        {"transfer", [](const ModelRow &row) { return row.status.transfer; }},
        {"isRecommended", [](const ModelRow &row) { return row.isRecommended; }},
        {"isDefault", [](const ModelRow &row) { return row.status.isDefault; }},
    };
    return table;
}

} // namespace

QString LocalModelRowStatus::name() const
{
    // There is no default label, so a compiler can warn when a new Kind is not handled here.
    // notInstalled leaves the switch and shares the final return.
    switch (kind) {
    case Kind::downloading:
        return QStringLiteral("downloading");
    case Kind::installed:
        return QStringLiteral("installed");
    case Kind::needsRedownload:
        return QStringLiteral("needsRedownload");
    case Kind::interrupted:
        return QStringLiteral("interrupted");
    case Kind::notInstalled:
        break;
    }
    return QStringLiteral("notInstalled");
}

// Everything one reload reads, collected apart from the members. Because nothing is shown until it
// is complete, a read that fails halfway leaves the old lists whole instead of mixing a new
// catalog with old installed models.
struct LocalModelsViewModel::Snapshot
{
    std::vector<ModelCatalogEntry> catalog;
    std::optional<ModelCatalogEntry> recommended;
    ModelStore::Rows installed;
    QHash<QString, ModelIntegrityValidation> integrity;
};

LocalModelsViewModel::LocalModelsViewModel(Services services, QObject *parent)
    : ViewModel(parent)
    , m_services(std::move(services))
    , m_catalogRows(modelRowRoles().names())
    , m_installedRows(modelRowRoles().names())
{
}

LocalModelsViewModel::~LocalModelsViewModel() = default;

QString LocalModelsViewModel::caption(const QString &variantID, qint64 sizeMB)
{
    return QStringLiteral("%1 · %2 MB").arg(variantID).arg(sizeMB);
}

qint64 LocalModelsViewModel::totalInstalledBytes() const
{
    // Sizes are stored in whole megabytes and a megabyte counts as 1,000,000 bytes here, in line
    // with the SI format used for the text: models of 150 and 500 MB give 650,000,000 bytes.
    qint64 total = 0;
    for (const auto &model : m_installed)
        total += model->sizeMB() * 1000000;
    return total;
}

QString LocalModelsViewModel::totalInstalledText() const
{
    return QLocale().formattedDataSize(totalInstalledBytes(), 1, QLocale::DataSizeSIFormat);
}

std::shared_ptr<InstalledModel> LocalModelsViewModel::installedModel(const QString &variantID) const
{
    // A linear search over the list, returning null when the variant is not installed. apply()
    // also calls this while it is still filling m_installed.
    const auto it = std::find_if(m_installed.begin(), m_installed.end(),
                                 [&](const auto &model) { return model->variantID() == variantID; });
    return it == m_installed.end() ? nullptr : *it;
}

// Merges the per-variant state into one status, the first match winning: a running download, then
// not installed (with or without an interrupted download), then a failed integrity check, then
// installed. A broken model that is being fetched again therefore shows its progress and not
// needsRedownload.
LocalModelRowStatus LocalModelsViewModel::rowStatus(const QString &variantID) const
{
    if (const auto progress = m_downloadProgress.constFind(variantID); progress != m_downloadProgress.constEnd())
        return LocalModelRowStatus::downloading(*progress, m_downloadTransfer.value(variantID));
    const auto model = installedModel(variantID);
    if (!model)
        return m_interrupted.contains(variantID) ? LocalModelRowStatus::interrupted() : LocalModelRowStatus{};
    const auto integrity = m_integrity.constFind(variantID);
    // A variant without a result counts as intact. That is the case for every model when
    // modelsRoot is empty, because reload() then checks no folders.
    if (integrity != m_integrity.constEnd() && !integrity->valid)
        return {LocalModelRowStatus::Kind::needsRedownload, 0.0, model->isDefault(), rawValue(integrity->subbundle),
                rawValue(integrity->reason)};
    return LocalModelRowStatus::installed(model->isDefault());
}

bool LocalModelsViewModel::isRecommendedDefault(const QString &variantID) const
{
    return m_recommended && m_recommended->variantID == variantID;
}

std::optional<ModelCatalogEntry> LocalModelsViewModel::catalogEntry(const QString &variantID) const
{
    const auto it = std::find_if(m_catalog.begin(), m_catalog.end(),
                                 [&](const auto &entry) { return entry.variantID == variantID; });
    // Returns a copy, so a caller can keep the entry across an await while a reload replaces
    // m_catalog.
    return it == m_catalog.end() ? std::nullopt : std::optional(*it);
}

void LocalModelsViewModel::refresh()
{
    run([this](CancellationToken token) -> QCoro::Task<void> { co_await reload(token); });
}

// Returns true when this call's results were applied, and false when the read failed or a newer
// reload took over. It throws CancelledError when the caller's own token is cancelled, so callers
// need not check the token between the await and a normal return.
QCoro::Task<bool> LocalModelsViewModel::reload(CancellationToken token)
{
    // Only the newest reload shows what it read, or its failure.
    const CancellationToken current = m_reloads.next(token);
    Snapshot snapshot;
    try {
        snapshot.catalog = co_await settle(current, m_services.catalog.availableModels());
        snapshot.recommended = co_await settle(current, m_services.catalog.recommendedDefault());
        snapshot.installed = co_await settle(current, m_services.store.installedModels());
    } catch (const CancelledError &) {
        // `current` can be cancelled for two reasons, and the caller's token tells them apart. If
        // that token is cancelled too, the exception goes on to end the calling task; otherwise
        // this reload was merely overtaken and ends quietly.
        token.throwIfCancelled(); // the view model is gone
        co_return false;          // a newer reload shows its own
    } catch (const std::exception &error) {
        localModelsVMLog().error(u"refresh() failed: %1", pub(describe(error)));
        report(ErrorDomain::storage, ErrorKind::storageReadFailed, false);
        setErrorMessage(describe(error));
        co_return false;
    }
    // The demo installs nothing on disk and has no models folder to check.
    const bool checksFolders = !m_services.modelsRoot.isEmpty();
    // The conditional yields a temporary list that lives as long as the loop. With no models root
    // it is empty, so no model is marked broken for lacking a folder.
    for (const auto &model : checksFolders ? snapshot.installed : ModelStore::Rows{}) {
        const auto folder = ModelStoragePaths::variantFolder(model->folderPath(), m_services.modelsRoot);
        // A stored folder path that variantFolder() does not accept is recorded as missing, so the
        // row asks for a new download just as it does for a damaged folder.
        const auto result = folder ? ModelIntegrity::validate(*folder)
                                   : ModelIntegrityValidation::invalid(ModelIntegrityReason::missing, QString());
        if (!result.valid) {
            localModelsVMLog().error(u"Integrity check failed on Settings appear for %1: %2 (%3)",
                                     pub(model->variantID()), pub(rawValue(result.subbundle)),
                                     pub(rawValue(result.reason)));
            capture(QStringLiteral("model_integrity_check_failed"),
                    {{QStringLiteral("variant_id"), model->variantID()},
                     {QStringLiteral("missing_subbundle"), rawValue(result.subbundle)},
                     {QStringLiteral("reason"), rawValue(result.reason)},
                     {QStringLiteral("fire_site"), QStringLiteral("settings_local_models_refresh")}});
        }
        snapshot.integrity.insert(model->variantID(), result);
    }
    // Nothing suspends between the last await above and this call, so on the main thread no newer
    // reload can start in between and be overwritten by older data.
    apply(std::move(snapshot));
    co_return true;
}

// Replaces all list state in one go. The members are set before publishRows(), because rowStatus()
// and isRecommendedDefault() read them, and the signals come last, so that a handler reading the
// properties sees the new lists. isLoaded turns true on the first successful reload and stays true
// through later failures.
void LocalModelsViewModel::apply(Snapshot snapshot)
{
    m_catalog = std::move(snapshot.catalog);
    m_recommended = std::move(snapshot.recommended);
    // One model per variant; should the store ever hold two, the newest stands.
    m_installed.clear();
    // The lookup runs against the list being filled, which is why it is cleared first: the first
    // row of a variant is kept and later ones are dropped.
    for (auto &model : snapshot.installed)
        if (!installedModel(model->variantID()))
            m_installed.push_back(std::move(model));
    m_integrity = std::move(snapshot.integrity);
    publishRows();
    localModelsVMLog().debug(u"Listed %1 catalog models and %2 installed", qint64(m_catalog.size()),
                             qint64(m_installed.size()));
    Q_EMIT installedChanged();
    if (!m_isLoaded) {
        m_isLoaded = true;
        Q_EMIT isLoadedChanged();
    }
    Q_EMIT refreshed();
}

// Rebuilds both lists in full from the members. Any change to progress, interrupted variants,
// integrity or the lists themselves becomes visible only through this call, so change the state
// first and publish afterwards.
void LocalModelsViewModel::publishRows()
{
    std::vector<ModelRow> catalogRows;
    for (const auto &entry : m_catalog)
        catalogRows.push_back({entry.variantID, entry.displayName, entry.sizeMB, rowStatus(entry.variantID),
                               isRecommendedDefault(entry.variantID)});
    m_catalogRows.setRows(modelRowRoles().rows(catalogRows, [](const ModelRow &row) { return row.variantID; }));

    std::vector<ModelRow> installedRows;
    // Name and size come from the installed model, not the catalog, so a model whose variant has
    // left the catalog still gets a complete row.
    for (const auto &model : m_installed)
        installedRows.push_back({model->variantID(), model->displayName(), model->sizeMB(),
                                 rowStatus(model->variantID()), isRecommendedDefault(model->variantID())});
    m_installedRows.setRows(modelRowRoles().rows(installedRows, [](const ModelRow &row) { return row.variantID; }));
}

QString LocalModelsViewModel::transferText(double bytesPerSecond, std::optional<double> secondsRemaining)
{
    if (bytesPerSecond <= 0.0)
        return {};
    //% "%1/s"
    const QString speed = qtTrId("settings.localModels.download.speed")
                              .arg(QLocale().formattedDataSize(qint64(bytesPerSecond), 1, QLocale::DataSizeSIFormat));
    if (!secondsRemaining)
        return speed;
    // Rounded up, so a fraction of a second still left shows as 1 and not 0. The unit is chosen
    // after rounding: 59.2 becomes 60 and is shown as 1 minute.
    const qint64 seconds = qint64(std::ceil(*secondsRemaining));
    QString left;
    if (seconds < 60)
        //% "%n s left"
        left = qtTrId("settings.localModels.download.secondsLeft", int(seconds));
    else if (seconds < 3600)
        //% "%n min left"
        left = qtTrId("settings.localModels.download.minutesLeft", int((seconds + 59) / 60));
    else
        //% "%1 h %2 min left"
        left = qtTrId("settings.localModels.download.hoursLeft").arg(seconds / 3600).arg((seconds % 3600) / 60);
    //% "%1 · %2"
    return qtTrId("settings.localModels.download.transfer").arg(speed, left);
}

// Sets a variant's progress, or ends its download when `fraction` is empty. An entry in
// m_downloadProgress is what makes a download count as running, so downloadsChanged is sent when
// an entry appears or goes, but not when 0.3 becomes 0.4.
void LocalModelsViewModel::setProgress(const QString &variantID, std::optional<double> fraction)
{
    const int before = runningDownloads();
    if (fraction) {
        m_downloadProgress.insert(variantID, *fraction);
    } else {
        m_downloadTransfer.remove(variantID);
        // Ending a download that has no entry stops here without publishing. Several paths may end
        // the same download, for example a failure event and then the end of its stream, and the
        // later call has no effect.
        if (!m_downloadProgress.remove(variantID))
            return;
    }
    publishRows();
    if (before != runningDownloads())
        Q_EMIT downloadsChanged();
}

void LocalModelsViewModel::download(const QString &variantID)
{
    const auto entry = catalogEntry(variantID);
    if (!entry) {
        localModelsVMLog().error(u"download() of %1, which is not in the catalog", pub(variantID));
        return;
    }
    // Forgets the earlier interruption, so if this attempt is cancelled the row returns to
    // notInstalled and not to interrupted.
    m_interrupted.remove(variantID);
    // The entry is made before the task starts: the row shows the download at once, and
    // followDownload() ignores progress for a variant that has none.
    setProgress(variantID, 0.0);
    capture(QStringLiteral("model_download_started"),
            {{QStringLiteral("variant_id"), entry->variantID},
             {QStringLiteral("display_name"), entry->displayName},
             {QStringLiteral("size_mb"), qint64(entry->sizeMB)},
             {QStringLiteral("is_recommended"), isRecommendedDefault(entry->variantID)}});
    // The entry is passed on by value, so the coroutine owns its copy and does not depend on
    // m_catalog, which a reload may replace during the download.
    ViewModel::follow([this, entry = *entry](CancellationToken token) -> QCoro::Task<void> {
        co_await followDownload(entry, token);
    });
}

QCoro::Task<void> LocalModelsViewModel::followDownload(ModelCatalogEntry entry, CancellationToken token)
{
    // Everything the download needs after the screen is gone is copied here;
    // `this` is touched only while the token is not cancelled.
    ModelStore &store = m_services.store;
    const QString variant = entry.variantID;
    auto stream = m_services.downloader.download(entry);
    std::optional<QUrl> installed;
    while (auto event = co_await stream.next()) {
        // Asked again after each wait. The loop body does not suspend, so the answer holds for the
        // whole event. Events are read to the end of the stream even when the view model is gone,
        // because the finished folder still has to be registered.
        const bool alive = !token.isCancelled();
        if (const auto *progress = std::get_if<ModelDownload::Progress>(&*event)) {
            // cancelDownload() removes the entry at once, while progress events may still be on
            // their way. Without this check such an event would bring the cancelled row back to
            // life.
            if (alive && m_downloadProgress.contains(variant)) {
                // The text is stored before setProgress(), which publishes the rows and would
                // otherwise show the previous speed.
                m_downloadTransfer.insert(variant, transferText(progress->bytesPerSecond, progress->secondsRemaining));
                setProgress(variant, progress->fraction);
            }
        } else if (const auto *completed = std::get_if<ModelDownload::Completed>(&*event)) {
            installed = completed->folder;
        } else if (const auto *failed = std::get_if<ModelDownload::Failed>(&*event)) {
            localModelsVMLog().error(u"Download failed for %1: %2", pub(variant), pub(failed->message));
            if (alive) {
                report(ErrorDomain::download, ErrorKind::downloadCorrupted, true);
                if (failed->resumable)
                    m_interrupted.insert(variant);
                setProgress(variant, std::nullopt);
                setErrorMessage(failed->message);
            }
        } else if (std::holds_alternative<ModelDownload::Cancelled>(*event)) {
            localModelsVMLog().info(u"Download cancelled for %1", pub(variant));
        }
    }
    if (!token.isCancelled())
        setProgress(variant, std::nullopt);
    // Not guarded by the token: a download that completes after its screen has closed is
    // registered all the same. Only the reload, messages and events that follow need the view
    // model.
    if (installed) {
        bool registered = true;
        try {
            co_await store.registerModel(entry, *installed);
        } catch (const ModelStoreError &error) {
            registered = false;
            // The variant already has a row in the store. `installed` stays set so that the lists
            // are read again, while `registered` is false, so no model_installed event is sent.
            if (error.code() == ModelStoreError::Code::duplicateVariant) {
                localModelsVMLog().info(u"register() saw duplicate variant %1; treating as no-op.", pub(variant));
            } else {
                localModelsVMLog().error(u"register() failed for %1: %2", pub(variant), pub(error.message()));
                if (!token.isCancelled()) {
                    report(ErrorDomain::storage, ErrorKind::storageWriteFailed, false);
                    setErrorMessage(error.message());
                }
                // Clearing the folder skips the reload below, since the store gained nothing to
                // show.
                installed.reset();
            }
        }
        if (installed && !token.isCancelled()) {
            co_await reload(token);
            if (registered && !token.isCancelled())
                capture(QStringLiteral("model_installed"), {{QStringLiteral("variant_id"), entry.variantID},
                                                            {QStringLiteral("display_name"), entry.displayName},
                                                            {QStringLiteral("size_mb"), qint64(entry.sizeMB)}});
        }
    }
    if (!token.isCancelled())
        Q_EMIT downloadFinished(variant);
}

void LocalModelsViewModel::cancelDownload(const QString &variantID)
{
    m_services.downloader.cancel(variantID);
    // Clears the row right away without waiting for the downloader's Cancelled event. When the
    // stream ends later, followDownload() finds no entry left to clear.
    setProgress(variantID, std::nullopt);
    capture(QStringLiteral("model_download_cancelled"), {{QStringLiteral("variant_id"), variantID}});
}

void LocalModelsViewModel::cancelAllDownloads()
{
    // The list comes from the shared downloader and not from m_downloadProgress, so it can also
    // name downloads that another instance started; for those setProgress() finds no entry here
    // and returns. Keeping a list of our own lets cancel() change the active downloads during the
    // loop.
    const QStringList running = m_services.downloader.activeDownloads();
    for (const QString &variantID : running) {
        m_services.downloader.cancel(variantID);
        setProgress(variantID, std::nullopt);
    }
}

void LocalModelsViewModel::setDefault(const QString &variantID)
{
    auto model = installedModel(variantID);
    if (!model)
        return;
    // The shared pointer is captured so that the model stays valid while the task waits, even if a
    // reload replaces m_installed.
    run([this, model](CancellationToken token) -> QCoro::Task<void> {
        try {
            co_await settle(token, m_services.store.setDefault(model));
        } catch (const CancelledError &) {
            throw;
        } catch (const std::exception &error) {
            localModelsVMLog().error(u"setDefault() failed for %1: %2", pub(model->variantID()), pub(describe(error)));
            report(ErrorDomain::storage, ErrorKind::storageWriteFailed, false);
            setErrorMessage(describe(error));
            co_return;
        }
        co_await reload(token);
        capture(QStringLiteral("model_set_default"), {{QStringLiteral("variant_id"), model->variantID()},
                                                      {QStringLiteral("display_name"), model->displayName()}});
    });
}

// Returns true when nothing is left at the path, including when nothing was there to begin with,
// and false when the path is refused or the deletion fails. It shows no error itself: remove()
// tells the user, while redownload() logs it and carries on.
QCoro::Task<bool> LocalModelsViewModel::deleteFolder(std::shared_ptr<InstalledModel> model)
{
    // Only a folder directly inside the models root: one plain name, and its
    // real path (links resolved) inside the root's real path.
    const QString root = ModelStoragePaths::localPath(m_services.modelsRoot);
    const auto folder = ModelStoragePaths::variantFolder(model->folderPath(), m_services.modelsRoot);
    if (!folder) {
        localModelsVMLog().error(u"remove() refused the stored folder name of %1", pub(model->variantID()));
        co_return false;
    }
    const QString path = ModelStoragePaths::localPath(*folder);
    const QFileInfo info(path);
    // exists() follows links and is false for a link whose target is gone. The second test keeps
    // such a link from passing as already deleted, so it is removed below.
    if (!info.exists() && !info.isSymLink())
        co_return true; // already gone
    if (info.isSymLink())
        co_return QFile::remove(path); // the link only, never what it points at
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    const QString realPath = info.canonicalFilePath();
    // The real parent has to equal the real root exactly. With a root of /data/models,
    // /data/models/small passes, while /data/models/a/small is refused because its parent is
    // /data/models/a. An empty real root means the root does not exist, and is refused as well.
    if (realRoot.isEmpty() || QFileInfo(realPath).absolutePath() != realRoot) {
        localModelsVMLog().error(u"remove() refused a folder outside the models folder for %1",
                                 pub(model->variantID()));
        co_return false;
    }
    // Recursive deletion works on the resolved path that was just compared with the root, not on
    // the stored one.
    co_return info.isDir() ? QDir(realPath).removeRecursively() : QFile::remove(realPath);
}

void LocalModelsViewModel::remove(const QString &variantID)
{
    auto model = installedModel(variantID);
    if (!model)
        return;
    run([this, model](CancellationToken token) -> QCoro::Task<void> {
        // The row goes first, the folder after: a crash or failure in between
        // leaves a folder nothing points at (a later download writes over
        // it), never a row that points at nothing.
        const bool wasDefault = model->isDefault();
        try {
            co_await m_services.store.remove(model);
        } catch (const CancelledError &) {
            // Cancellation is passed on from its own handler, so it is not logged or shown as a
            // storage failure.
            throw;
        } catch (const std::exception &error) {
            localModelsVMLog().error(u"remove() failed for %1: %2", pub(model->variantID()), pub(describe(error)));
            // The failure is logged in any case, but report() and setErrorMessage() use the view
            // model, so a cancelled task has to leave before them.
            token.throwIfCancelled();
            report(ErrorDomain::storage, ErrorKind::storageWriteFailed, false);
            setErrorMessage(describe(error));
            co_return;
        }
        // A folder that cannot be deleted does not stop the removal. The row is already gone from
        // the store, so the default still has to be handed on and the lists read again.
        if (!co_await deleteFolder(model)) {
            localModelsVMLog().error(u"remove() left the folder of %1 behind", pub(model->variantID()));
            //% "The model was removed, but its folder could not be deleted."
            showError(QT_TRID_NOOP("localModels.error.removeFolderFailed"));
        }
        token.throwIfCancelled();
        if (wasDefault) {
            // The newest remaining model takes over, so transcription keeps a model.
            const auto rest = co_await m_services.store.installedModels();
            token.throwIfCancelled();
            // When the last model was removed there is none to promote, and the store is left
            // without a default.
            if (!rest.empty()) {
                co_await m_services.store.setDefault(rest.front());
                token.throwIfCancelled();
            }
        }
        co_await reload(token);
        capture(QStringLiteral("model_removed"), {{QStringLiteral("variant_id"), model->variantID()},
                                                  {QStringLiteral("size_mb"), qint64(model->sizeMB())},
                                                  {QStringLiteral("was_default"), wasDefault}});
    });
}

void LocalModelsViewModel::redownload(const QString &variantID)
{
    auto model = installedModel(variantID);
    if (!model)
        return;
    // Looked up before anything is deleted, so a model that has left the catalog, and could not be
    // fetched again, keeps its row and its folder.
    const auto entry = catalogEntry(variantID);
    if (!entry) {
        localModelsVMLog().error(u"redownload() can't find catalog entry for %1; aborting.", pub(variantID));
        setErrorMessage(QStringLiteral("Catalog entry missing for %1; cannot re-download.").arg(model->displayName()));
        return;
    }
    run([this, model, entry = *entry](CancellationToken token) -> QCoro::Task<void> {
        // Row first, folder after, as for remove().
        try {
            co_await m_services.store.remove(model);
        } catch (const CancelledError &) {
            throw;
        } catch (const std::exception &error) {
            // Unlike in remove(), a failure here is logged and the work goes on. If the old row is
            // still in the store, registering the new download can meet it as a duplicate, which
            // followDownload() accepts.
            localModelsVMLog().error(u"redownload() store.remove failed for %1: %2", pub(model->variantID()),
                                     pub(describe(error)));
        }
        if (!co_await deleteFolder(model))
            localModelsVMLog().error(
                u"redownload() could not remove broken folder of %1. Continuing — download will overwrite.",
                pub(model->variantID()));
        token.throwIfCancelled();
        // Reloading first takes the removed model out of the lists, so the row does not fall back
        // to the old installation if the new download fails. download() then looks the variant up
        // again in the refreshed catalog.
        co_await reload(token);
        token.throwIfCancelled();
        download(entry.variantID);
    });
}

void LocalModelsViewModel::capture(const QString &event, const AnalyticsProperties &properties)
{
    if (m_services.analytics)
        m_services.analytics->capture(event, properties);
}

void LocalModelsViewModel::report(ErrorDomain domain, ErrorKind kind, bool retryable)
{
    // Passes on the domain, the kind and whether a retry makes sense, but not the error text or
    // the variant; those go to the log at the call sites.
    if (m_services.errorAnalytics)
        m_services.errorAnalytics->record(ErrorReport{domain, kind, 0, retryable, true, std::nullopt});
}

void LocalModelsViewModel::startHighlight(const QString &variantID, int holdMs)
{
    ViewModel::follow([this, variantID, holdMs](CancellationToken token) -> QCoro::Task<void> {
        co_await highlight(variantID, std::chrono::milliseconds(holdMs), token);
    });
}

QCoro::Task<void> LocalModelsViewModel::highlight(QString variantID, std::chrono::milliseconds hold,
                                                  CancellationToken token)
{
    // A pane opened by the request may not have read the lists yet: a
    // variant not known so far is looked for in them first.
    if (!installedModel(variantID) && !catalogEntry(variantID)) {
        // The result is not used. If the reload failed or was overtaken, the lookups below work
        // with the lists as they are, and an unknown variant ends in the log message.
        co_await reload(token);
        token.throwIfCancelled();
    }
    QString category;
    if (!installedModel(variantID)) {
        const auto entry = catalogEntry(variantID);
        if (!entry) {
            localModelsVMLog().error(
                u"startHighlight(%1) — variant not found in installed models or catalog; opening Settings "
                u"without a highlight.",
                pub(variantID));
            co_return;
        }
        if (!isRecommendedDefault(variantID))
            category = rawValue(LocalModelCategory::localWhisper);
    }
    setHighlight(variantID, category);
    try {
        co_await BootClock::sleepFor(hold, token);
    } catch (const CancelledError &) {
    }
    if (token.isCancelled())
        co_return; // the view model is gone
    // A newer highlight of another variant stays.
    if (m_highlighted == variantID)
        setHighlight(QString(), QString());
}

void LocalModelsViewModel::setHighlight(const QString &variantID, const QString &category)
{
    // Both values share one signal, so they are compared together and both set before it is sent.
    // Repeating the current highlight sends nothing.
    if (variantID == m_highlighted && category == m_pushedCategory)
        return;
    m_highlighted = variantID;
    m_pushedCategory = category;
    if (!variantID.isEmpty())
        localModelsVMLog().info(u"Highlighting %1", pub(variantID));
    Q_EMIT highlightChanged();
}

} // namespace Corvane

#include "moc_LocalModelsViewModel.cpp"
