/*
 * Derives paths from the environment at each call, caching nothing, and creates folders and files
 * with owner-only modes. The getters only build names, the app's folders being appended to the XDG
 * bases, so a returned folder need not exist until ensureDir() has made it.
 */
#include "Platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane {

namespace {

const QString kAppFolder = QStringLiteral("Corvane");

// With XDG_DATA_HOME set to "/tmp/x/" the result is "/tmp/x"; unset, empty or "data" gives the
// fallback below home.
QString fromEnv(const char *name, const QString &fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(name);
    // The XDG rules ignore relative values.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
}

} // namespace

QString AppPaths::dataHome()
{
    return fromEnv("XDG_DATA_HOME", QStringLiteral(".local/share"));
}
QString AppPaths::cacheHome()
{
    return fromEnv("XDG_CACHE_HOME", QStringLiteral(".cache"));
}
QString AppPaths::configHome()
{
    return fromEnv("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString AppPaths::runtimeDir()
{
    const QString value = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    // The user id gives each account its own name in a shared temp folder.
    return QDir::tempPath() + QStringLiteral("/corvane-runtime-") + QString::number(::getuid());
}

QString AppPaths::appDataDir()
{
    return dataHome() + QLatin1Char('/') + kAppFolder;
}
QString AppPaths::appCacheDir()
{
    return cacheHome() + QLatin1Char('/') + kAppFolder;
}
QString AppPaths::appConfigDir()
{
    return configHome() + QLatin1Char('/') + kAppFolder;
}
QString AppPaths::appGroupDir(const QString &identifier)
{
    return dataHome() + u'/' + identifier;
}

QString AppPaths::recordingsDir()
{
    return appDataDir() + QStringLiteral("/recordings");
}

bool AppPaths::ensureDir(const QString &path)
{
    if (path.isEmpty())
        return false;
    QFileInfo info(path);
    if (info.exists())
        return info.isDir();
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    // The missing folders, outermost first.
    QStringList missing;
    // For /a/b/c where only /a exists this collects /a/b, then /a/b/c, the order mkdir needs.
    for (QString folder = absolute; !QFileInfo::exists(folder); folder = QFileInfo(folder).path()) {
        missing.prepend(folder);
        // The root is its own parent, so the walk has to stop there.
        if (folder == QFileInfo(folder).path())
            break;
    }
    for (const QString &folder : missing) {
        // Another process may create the folder after the check above, so EEXIST is no failure;
        // the last isDir() still rejects a plain file of that name.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(absolute).isDir();
}

bool AppPaths::makePrivateFile(const QString &path)
{
    // Without O_TRUNC existing content stays. The mode given here applies only to a new file,
    // hence the fchmod for one that exists.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool tightened = ::fchmod(fd, 0600) == 0;
    // close() may overwrite errno, so the value from fchmod is kept for the caller.
    const int error = errno;
    ::close(fd);
    errno = error;
    return tightened;
}

} // namespace Corvane
