/*
 * Follows the shared folder list and turns arriving files into spool entries. m_listWatch triggers
 * reloadList(), which hands the list to m_folders; the spoolEvents() coroutine takes the resulting
 * events one at a time and writes them through m_spool. Call start() once, since each call
 * launches another such loop.
 */
#include "Integrations/WatchFolders/WatchHelper.h"

#include "Platform/AppPaths.h"
#include "Platform/LocalPath.h"

namespace Corvane {

WatchHelper::WatchHelper(WatchFolderStorePersistence list, WatchSpoolWriter spool, QObject *parent)
    : QObject(parent)
    , m_list(std::move(list))
    , m_spool(std::move(spool))
    , m_log(Logger::make(QStringLiteral("WatchHelper")))
{
    connect(&m_listWatch, &DirectoryWatch::fileFinished, this, [this](const QString &name) {
        if (name == QLatin1String(WatchFolderStorePersistence::fileName))
            reloadList();
    });
    // An overflow means notifications may have been lost, the list's own among them, so the list
    // is reread without a name to check.
    connect(&m_listWatch, &DirectoryWatch::overflowed, this, &WatchHelper::reloadList);
}

WatchHelper::~WatchHelper()
{
    // This runs before the members are destroyed, so the loop is told to stop while m_folders and
    // m_spool still exist.
    m_lifetime.cancel();
}

void WatchHelper::start()
{
    AppPaths::ensureDir(m_list.directoryPath());
    // Watching begins before the first read, so a list replaced between the two is still noticed.
    // If watching fails, the current list is applied all the same.
    if (const int error = m_listWatch.start(m_list.directoryPath()))
        m_log.error(u"Cannot follow the folder list at %1: %2", priv(m_list.directoryPath()),
                    pub(QString::fromLocal8Bit(strerror(error))));
    reloadList();
    // Detached: ends with the helper.
    spoolEvents(m_lifetime.token());
}

void WatchHelper::reloadList()
{
    const auto folders = m_list.read();
    m_folders.apply(folders);
    m_log.info(u"Watching %1 of %2 folder(s).", pub(m_folders.activeFolderCount()), pub(folders.size()));
}

QCoro::Task<void> WatchHelper::spoolEvents(CancellationToken token)
{
    const auto events = m_folders.events();
    while (true) {
        std::optional<TaggedWatchFolderEvent> tagged = co_await events.next(token);
        if (!tagged || token.isCancelled())
            co_return;
        // Milliseconds are dropped because the stored date has whole seconds.
        const WatchSpoolEntry entry{QUuid::createUuid(), tagged->folderID, tagged->event.fileURL,
                                    QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC)};
        try {
            m_spool.write(entry);
            Q_EMIT spooled(entry.fileURL);
        } catch (const CorvaneError &) {
            // Logged by the writer; the file stays where it is and a later
            // import from the folder itself still finds it.
        }
    }
}

} // namespace Corvane

#include "moc_WatchHelper.cpp"
