#include "Integrations/WatchFolders/MultiWatchFolderService.h"

#include "Integrations/WatchFolders/WatchFolderError.h"
#include "Integrations/WatchFolders/WatchFolderService.h"
#include "Integrations/WatchFolders/WatchSpoolReader.h"
#include "Integrations/WatchFolders/WatchSpoolWriter.h"
#include "Platform/LocalPath.h"
#include "Platform/TextFormat.h"

#include <QFileInfo>

#include <algorithm>
#include <set>

namespace Corvane {

namespace {

const QString kFileGone = QStringLiteral("the file is gone");

// Why a spooled file is not imported, or nothing when it may be. The helper
// runs without the application watching it, so its entries are checked
// against the list the application keeps, by the same rule as the watcher
// in the application: a file outside its folder (a link leading elsewhere
// included; the application's own relocation folders aside), not a regular
// file or of a kind we do not import is never touched.
std::optional<QString> untrustedReason(const WatchSpoolEntry &entry, const WatchedFolderEntry *folder,
                                       const QStringList &relocationFolders)
{
    if (!folder)
        return QStringLiteral("its folder is no longer watched");
    const QString path = LocalPath::fromUrl(entry.fileURL);
    const auto refusal = WatchFolderService::importRefusal(path, folder->folderPath);
    if (!refusal)
        return std::nullopt;
    for (const QString &relocation : relocationFolders) {
        if (!WatchFolderService::importRefusal(path, relocation))
            return std::nullopt;
    }
    return refusal;
}

// Whether the entry points into a relocation folder (the file was moved there
// by an earlier import), judged by its path alone: the file may be gone.
bool pointsIntoRelocation(const WatchSpoolEntry &entry, const QStringList &relocationFolders)
{
    const QString parent = QFileInfo(LocalPath::fromUrl(entry.fileURL)).absolutePath();
    return std::ranges::any_of(relocationFolders, [&](const QString &folder) {
        return QFileInfo(folder).absoluteFilePath() == parent
            || (!QFileInfo(folder).canonicalFilePath().isEmpty()
                && QFileInfo(folder).canonicalFilePath() == QFileInfo(parent).canonicalFilePath());
    });
}

} // namespace

MultiWatchFolderService::MultiWatchFolderService(QObject *parent)
    : QObject(parent)
    , m_log(Logger::make(QStringLiteral("MultiWatchFolderService")))
{
}

MultiWatchFolderService::~MultiWatchFolderService()
{
    stopAll();
}

void MultiWatchFolderService::apply(const QList<WatchedFolderEntry> &folders)
{
    std::map<QUuid, QString> wanted;
    m_wanted.clear();
    for (const WatchedFolderEntry &entry : folders) {
        if (entry.enabled) {
            wanted.emplace(entry.id, entry.folderPath);
            m_wanted.insert(entry.id);
        }
    }
    std::vector<QUuid> stale;
    for (const auto &[id, running] : m_watchers) {
        const auto found = wanted.find(id);
        if (found == wanted.end() || found->second != running.folderPath)
            stale.push_back(id);
    }
    for (const QUuid &id : stale)
        stopWatcher(id);
    for (auto &[id, running] : m_watchers) {
        if (running.watcher->isWaitingForFolder())
            running.watcher->resume();
    }

    for (const WatchedFolderEntry &entry : folders) {
        if (!entry.enabled || m_watchers.contains(entry.id))
            continue;
        try {
            startWatcher(entry);
        } catch (const std::exception &error) {
            m_log.error(u"Failed to start watcher for %1 (%2): %3", pub(uuidText(entry.id)), priv(entry.displayName),
                        pub(QString::fromUtf8(error.what())));
        }
    }
    Q_EMIT watchingChanged();
}

int MultiWatchFolderService::activeFolderCount() const
{
    return int(std::ranges::count_if(m_watchers, [](const auto &item) { return item.second.watcher->isWatching(); }));
}

bool MultiWatchFolderService::isWatching(const QUuid &id) const
{
    const auto found = m_watchers.find(id);
    return found != m_watchers.end() && found->second.watcher->isWatching();
}

void MultiWatchFolderService::startWatcher(const WatchedFolderEntry &entry)
{
    auto watcher = std::make_unique<WatchFolderService>();
    watcher->start(entry.folderURL()); // throws WatchFolderError; nothing is kept then
    connect(watcher.get(), &WatchFolderService::watchingChanged, this, &MultiWatchFolderService::watchingChanged);
    Running running{entry.folderPath, std::move(watcher), CancellationSource()};
    // Detached: it ends when the watcher's stream ends or its token fires.
    forward(running.watcher->events(), m_events, entry.id, running.forwarding.token());
    m_watchers.emplace(entry.id, std::move(running));
    m_log.info(u"Watcher started for folder %1 at %2.", pub(uuidText(entry.id)), priv(entry.folderPath));
}

void MultiWatchFolderService::stopWatcher(const QUuid &id)
{
    const auto found = m_watchers.find(id);
    if (found == m_watchers.end())
        return;
    // The forwarding ends before its watcher does.
    found->second.forwarding.cancel();
    found->second.watcher->stop();
    m_watchers.erase(found);
}

void MultiWatchFolderService::stopAll()
{
    m_wanted.clear();
    while (!m_watchers.empty())
        stopWatcher(m_watchers.begin()->first);
    Q_EMIT watchingChanged();
}

QCoro::Task<void> MultiWatchFolderService::forward(AsyncChannel<WatchFolderEvent> source,
                                                   AsyncChannel<TaggedWatchFolderEvent> sink, QUuid id,
                                                   CancellationToken token)
{
    while (true) {
        std::optional<WatchFolderEvent> event = co_await source.next(token);
        if (!event || token.isCancelled())
            co_return;
        sink.send(TaggedWatchFolderEvent{id, std::move(*event)});
    }
}

QCoro::Task<SpoolDrainReport> MultiWatchFolderService::drainSpool(WatchSpoolReader reader,
                                                                  QList<WatchedFolderEntry> folders,
                                                                  AlreadyIngested isAlreadyIngested, Ingest ingest,
                                                                  QStringList relocationFolders)
{
    SpoolDrainReport report;
    QList<WatchSpoolEntry> entries;
    try {
        entries = reader.list();
    } catch (const std::exception &error) {
        m_log.error(u"Spool drain failed: %1. Returning 0 entries \u2014 next launch retries.",
                    pub(QString::fromUtf8(error.what())));
        co_return report;
    }
    if (entries.isEmpty())
        co_return report;
    m_log.info(u"Spool drain: processing %1 entry/entries.", pub(entries.size()));

    std::map<QUuid, WatchedFolderEntry> lookup;
    for (const WatchedFolderEntry &folder : folders)
        lookup.emplace(folder.id, folder); // the first of two equal ids wins

    for (const WatchSpoolEntry &entry : entries) {
        const auto found = lookup.find(entry.folderID);
        const WatchedFolderEntry *folder = found == lookup.end() ? nullptr : &found->second;
        bool handled = true;
        if (const auto reason = untrustedReason(entry, folder, relocationFolders)) {
            m_log.info(u"Spool entry %1 skipped: %2.", pub(uuidText(entry.id)), pub(*reason));
            // A file an earlier import moved into the vault is ours to
            // account for: gone since, it is lost to the library.
            if (*reason == kFileGone && pointsIntoRelocation(entry, relocationFolders))
                report.unimported.append({entry.fileURL, *reason, false});
        } else {
            auto checked = isAlreadyIngested(entry.fileURL);
            if (co_await std::move(checked)) {
                m_log.info(u"Spool dedup-skip for %1: existing Recording matches sourceFileURL.",
                           priv(LocalPath::fromUrl(entry.fileURL)));
            } else {
                auto imported = ingest(entry.fileURL, folder->customDestinationSubfolder);
                const SpoolIngestOutcome outcome = co_await std::move(imported);
                handled = outcome.isStored();
                if (handled) {
                    ++report.imported;
                } else {
                    WatchSpoolEntry kept = entry;
                    if (outcome.fileNowAt && *outcome.fileNowAt != entry.fileURL) {
                        // The file was moved before the import failed: the
                        // entry follows it, or the next launch finds it gone.
                        kept.fileURL = *outcome.fileNowAt;
                        try {
                            WatchSpoolWriter(reader.directory()).write(kept);
                        } catch (const std::exception &error) {
                            m_log.error(u"Spool entry %1 could not follow its moved file: %2", pub(uuidText(entry.id)),
                                        pub(QString::fromUtf8(error.what())));
                        }
                    }
                    report.unimported.append({kept.fileURL, outcome.failureReason, true});
                }
            }
        }
        if (!handled) {
            m_log.error(u"Spool import failed for entry %1. Entry stays on disk; next launch retries.",
                        pub(uuidText(entry.id)));
            continue;
        }
        try {
            reader.consume(entry);
        } catch (const std::exception &error) {
            m_log.error(u"Spool consume failed for entry %1: %2. Entry stays on disk; next launch retries.",
                        pub(uuidText(entry.id)), pub(QString::fromUtf8(error.what())));
        }
    }
    co_return report;
}

} // namespace Corvane

#include "moc_MultiWatchFolderService.cpp"
