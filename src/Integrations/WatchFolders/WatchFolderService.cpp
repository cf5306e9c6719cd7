#include "Integrations/WatchFolders/WatchFolderService.h"

#include "Integrations/WatchFolders/WatchFolderError.h"
#include "Platform/LocalPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <optional>

namespace Corvane {

namespace {

// The file system `path` is on, and whether `path` is that file system's
// root (its parent lies on another one); none when it is not there.
struct Placement
{
    unsigned long long device = 0;
    bool mountRoot = false;
};

std::optional<Placement> placementOf(const QString &path)
{
    struct stat self
    {
    };
    struct stat parent
    {
    };
    if (::stat(LocalPath::encode(path).constData(), &self) != 0 || !S_ISDIR(self.st_mode))
        return std::nullopt;
    Placement placement{static_cast<unsigned long long>(self.st_dev), false};
    if (::stat(LocalPath::encode(path + QStringLiteral("/..")).constData(), &parent) == 0)
        placement.mountRoot = parent.st_dev != self.st_dev || parent.st_ino == self.st_ino;
    return placement;
}

} // namespace

WatchFolderService::WatchFolderService(QObject *parent)
    : QObject(parent)
    , m_log(Logger::make(QStringLiteral("WatchFolderService")))
{
    connect(&m_watch, &DirectoryWatch::fileFinished, this, &WatchFolderService::fileFinished);
    connect(&m_watch, &DirectoryWatch::fileRemoved, this, &WatchFolderService::fileRemoved);
    connect(&m_watch, &DirectoryWatch::overflowed, this, &WatchFolderService::rescan);
    connect(&m_watch, &DirectoryWatch::folderGone, this, &WatchFolderService::folderGone);
    connect(&m_parentWatch, &DirectoryWatch::folderArrived, this, &WatchFolderService::folderArrived);
    // Notices lost on the parent may have held the folder's return.
    connect(&m_parentWatch, &DirectoryWatch::overflowed, this, &WatchFolderService::resume, Qt::QueuedConnection);
    connect(&m_mounts, &MountTableWatch::changed, this, &WatchFolderService::mountsChanged);
}

WatchFolderService::~WatchFolderService()
{
    m_watch.stop();
    m_events.finish();
}

const QSet<QString> &WatchFolderService::supportedFileExtensions()
{
    static const QSet<QString> extensions = [] {
        const QSet<QString> audio{QStringLiteral("wav"), QStringLiteral("m4a"), QStringLiteral("mp3"),
                                  QStringLiteral("aac"), QStringLiteral("ogg"), QStringLiteral("opus")};
        const QSet<QString> video{QStringLiteral("mov"), QStringLiteral("mp4")};
        return audio | video;
    }();
    return extensions;
}

bool WatchFolderService::isSupportedFileName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'.'))
        return false;
    const QString extension = QFileInfo(name).suffix().toLower();
    return !extension.isEmpty() && supportedFileExtensions().contains(extension);
}

std::optional<QString> WatchFolderService::importRefusal(const QString &path, const QString &folder)
{
    const QFileInfo file(path);
    if (!isSupportedFileName(file.fileName()))
        return QStringLiteral("the file is not an importable kind");
    const QString real = file.canonicalFilePath();
    if (real.isEmpty())
        return QStringLiteral("the file is gone");
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(real).constData(), &status) != 0)
        return QStringLiteral("the file is gone");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("the file is not a regular file");
    const QString folderReal = QFileInfo(folder).canonicalFilePath();
    if (folderReal.isEmpty() || QFileInfo(real).path() != folderReal)
        return QStringLiteral("the file is not in its watched folder");
    return std::nullopt;
}

QSet<QUrl> WatchFolderService::listSupportedFiles(const QUrl &folder)
{
    const QString path = LocalPath::fromUrl(folder);
    const QDir dir(path);
    if (path.isEmpty() || !dir.exists() || !QFileInfo(path).isReadable())
        throw WatchFolderError::folderUnreadable(path);
    QSet<QUrl> files;
    // QDir leaves hidden names out unless asked; one level only.
    for (const QString &name : dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString file = dir.filePath(name);
        if (!importRefusal(file, path))
            files.insert(QUrl::fromLocalFile(file));
    }
    return files;
}

void WatchFolderService::start(const QUrl &folder)
{
    if (m_watch.isWatching())
        throw WatchFolderError::alreadyRunning();
    stop(); // a watcher waiting for its old folder
    QString path = LocalPath::fromUrl(folder);
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (!QFileInfo(path).isDir())
        throw WatchFolderError::folderUnreadable(path);
    if (const int error = watchFolder(path))
        throw WatchFolderError::openFailed(path, error);
    if (const int error = m_mounts.start())
        m_log.error(u"Mounts are not followed for %1 (errno %2)", priv(path), pub(error));

    m_watchedFolder = QUrl::fromLocalFile(path + u'/');
    try {
        m_seenFiles = listSupportedFiles(*m_watchedFolder);
    } catch (const WatchFolderError &) {
        m_seenFiles.clear();
    }
    m_log.info(u"Watch started on %1 \u2014 seeded %2 existing audio file(s).", priv(path), pub(m_seenFiles.size()));
}

void WatchFolderService::stop()
{
    if (!m_watch.isWatching() && !m_watchedFolder)
        return;
    m_watch.stop();
    m_parentWatch.stop();
    m_mounts.stop();
    m_watchedFolder.reset();
    m_seenFiles.clear();
    m_log.debug(u"Watch stopped.");
}

QString WatchFolderService::folderPath() const
{
    QString path = m_watchedFolder ? LocalPath::fromUrl(*m_watchedFolder) : QString();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

int WatchFolderService::watchFolder(const QString &path)
{
    if (const int error = m_watch.start(path))
        return error;
    const auto placement = placementOf(path);
    m_device = placement ? placement->device : 0;
    m_mountRoot = placement && placement->mountRoot;
    return 0;
}

bool WatchFolderService::resume()
{
    if (!m_watchedFolder || m_watch.isWatching())
        return m_watch.isWatching();
    const QString path = folderPath();
    const auto placement = placementOf(path);
    // A disk's mount point without its disk is not the folder that was watched.
    if (!placement || (m_mountRoot && !placement->mountRoot))
        return false;
    if (watchFolder(path) != 0)
        return false;
    m_parentWatch.stop();
    m_log.info(u"Watch resumed on %1: the folder is back.", priv(path));
    // What arrived while nobody watched is reported now.
    rescan();
    Q_EMIT watchingChanged();
    return true;
}

void WatchFolderService::mountsChanged()
{
    if (!m_watchedFolder)
        return;
    const QString path = folderPath();
    if (!m_watch.isWatching()) {
        // The parent may be on the file system just mounted: watch that one.
        const QString parent = QFileInfo(path).absolutePath();
        if (m_parentWatch.start(parent) != 0)
            m_parentWatch.stop();
        resume();
        return;
    }
    const auto placement = placementOf(path);
    if (!placement || placement->device == m_device)
        return;
    // Mounted over the folder (or gone from under it): the watch still sees
    // the folder that lay there before.
    m_log.info(u"Watch moved to the file system now at %1.", priv(path));
    m_watch.stop();
    if (watchFolder(path) != 0) {
        folderGone();
        return;
    }
    rescan();
}

void WatchFolderService::folderArrived(const QString &name)
{
    // Not from inside the parent's own notice: resuming stops that watch.
    if (m_watchedFolder && name == QFileInfo(folderPath()).fileName())
        QMetaObject::invokeMethod(this, &WatchFolderService::resume, Qt::QueuedConnection);
}

QUrl WatchFolderService::fileURL(const QString &name) const
{
    return QUrl::fromLocalFile(QDir(LocalPath::fromUrl(*m_watchedFolder)).filePath(name));
}

void WatchFolderService::fileFinished(const QString &name)
{
    if (!m_watchedFolder || !isSupportedFileName(name))
        return;
    const QUrl url = fileURL(name);
    if (m_seenFiles.contains(url))
        return; // a known file written again
    // Gone again already, not a file at all, or a link that leads out of the
    // folder: nothing to import.
    if (const auto refusal = importRefusal(LocalPath::fromUrl(url), LocalPath::fromUrl(*m_watchedFolder))) {
        m_log.info(u"Watch ignored %1: %2", priv(LocalPath::fromUrl(url)), pub(*refusal));
        return;
    }
    m_seenFiles.insert(url);
    m_log.info(u"Watch detected new audio file: %1", priv(LocalPath::fromUrl(url)));
    m_events.send(WatchFolderEvent::fileAdded(url));
}

void WatchFolderService::fileRemoved(const QString &name)
{
    if (m_watchedFolder)
        m_seenFiles.remove(fileURL(name)); // reported again if it comes back
}

void WatchFolderService::rescan()
{
    // The kernel dropped notices: compare a fresh listing with what is known.
    if (!m_watchedFolder)
        return;
    QSet<QUrl> listing;
    try {
        listing = listSupportedFiles(*m_watchedFolder);
    } catch (const WatchFolderError &error) {
        m_log.error(u"Directory scan failed for %1: %2", priv(LocalPath::fromUrl(*m_watchedFolder)),
                    pub(error.message()));
        return;
    }
    m_seenFiles.intersect(listing);
    for (const QUrl &url : listing) {
        if (m_seenFiles.contains(url))
            continue;
        m_seenFiles.insert(url);
        m_log.info(u"Watch detected new audio file: %1", priv(LocalPath::fromUrl(url)));
        m_events.send(WatchFolderEvent::fileAdded(url));
    }
}

void WatchFolderService::folderGone()
{
    // The folder was deleted, moved away or unmounted: no further notices
    // come from it. Its parent tells when a folder of its name is back;
    // what is known stays, so files that arrive meanwhile are reported then.
    const QString path = folderPath();
    m_log.error(u"Directory scan failed for %1: %2", priv(path),
                pub(QStringLiteral("the folder was removed or moved; waiting for it to come back")));
    Q_EMIT watchingChanged();
    const QString parent = QFileInfo(path).absolutePath();
    if (const int error = m_parentWatch.start(parent))
        m_log.error(u"Cannot watch %1 for the folder's return (errno %2)", priv(parent), pub(error));
    // Back already (renamed away and back before this ran, or an unmounted
    // folder's mount point).
    resume();
}

QCoro::Task<int> WatchFolderService::drain(std::function<bool()> isExpired,
                                           std::function<QCoro::Task<void>(QUrl)> processFile)
{
    if (!m_watchedFolder)
        throw WatchFolderError::folderUnreadable(QStringLiteral("<no active watch>"));
    const QSet<QUrl> files = listSupportedFiles(*m_watchedFolder);
    int count = 0;
    for (const QUrl &file : files) {
        if (isExpired()) {
            m_log.info(u"Background drain expired after %1 file(s)", pub(count));
            co_return count;
        }
        try {
            auto task = processFile(file);
            co_await std::move(task);
            ++count;
        } catch (const CancelledError &) {
            throw;
        } catch (const std::exception &error) {
            m_log.error(u"Background drain: processFile failed for %1: %2", priv(LocalPath::fromUrl(file)),
                        pub(QString::fromUtf8(error.what())));
        }
    }
    m_log.info(u"Background drain completed: %1 file(s)", pub(count));
    co_return count;
}

} // namespace Corvane

#include "moc_WatchFolderService.cpp"
