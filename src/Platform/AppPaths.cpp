#include "Platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace Corvane {

namespace {

const QString kAppFolder = QStringLiteral("Corvane");

QString fromEnv(const char *name, const QString &fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(name);
    // The XDG rules ignore relative values.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
}

} // namespace

QString AppPaths::dataHome() { return fromEnv("XDG_DATA_HOME", QStringLiteral(".local/share")); }
QString AppPaths::cacheHome() { return fromEnv("XDG_CACHE_HOME", QStringLiteral(".cache")); }
QString AppPaths::configHome() { return fromEnv("XDG_CONFIG_HOME", QStringLiteral(".config")); }

QString AppPaths::runtimeDir()
{
    const QString value = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::tempPath() + QStringLiteral("/corvane-runtime-") + QString::number(::getuid());
}

QString AppPaths::appDataDir() { return dataHome() + QLatin1Char('/') + kAppFolder; }
QString AppPaths::appCacheDir() { return cacheHome() + QLatin1Char('/') + kAppFolder; }
QString AppPaths::appConfigDir() { return configHome() + QLatin1Char('/') + kAppFolder; }
QString AppPaths::recordingsDir() { return appDataDir() + QStringLiteral("/recordings"); }

bool AppPaths::ensureDir(const QString &path)
{
    QFileInfo info(path);
    if (info.exists())
        return info.isDir();
    return QDir().mkpath(path);
}

} // namespace Corvane
