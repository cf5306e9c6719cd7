/*
 * Answers which build environment is running and which identities the watch helper shares, by
 * looking in a table of compiled-in values and then in the process environment. The table is
 * assembled once, with gaps filled from an installed INI file, and kept for the life of the
 * process; the environment kind is likewise worked out once. The helper identities are looked up
 * afresh on each call, over that same cached table. The lookups take the table and the environment
 * reader as arguments, so they can run on other inputs without touching the cached state.
 */
#include "Corvane/App/AppEnvironment.h"

#include "Integrations/WatchFolders/CorvaneWatchHelperLifecycleService.h"
#include "Integrations/WatchFolders/WatchFolderStorePersistence.h"
#include "Platform/Logging/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <mutex>

namespace Corvane {

namespace {

const QString environmentKey = QStringLiteral("CorvaneEnvironment");
const QString appGroupKey = QStringLiteral("AppGroupIdentifier");
const QString watchHelperKey = QStringLiteral("WatchHelperBundleIdentifier");

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("environment"));
    return logger;
}

} // namespace

const AppEnvironment::InfoTable &AppEnvironment::buildInfo()
{
    // The function-local static runs this lambda on the first call and is thread-safe, so the INI
    // file is read at most once per process and later edits to it go unseen.
    static const InfoTable table = [] {
        InfoTable compiled{
            {environmentKey, QStringLiteral(CORVANE_INFO_ENVIRONMENT)},
            {appGroupKey, QStringLiteral(CORVANE_INFO_APP_GROUP_IDENTIFIER)},
            {watchHelperKey, QStringLiteral(CORVANE_INFO_WATCH_HELPER_BUNDLE_IDENTIFIER)},
            {QStringLiteral("ANALYTICS_PROJECT_TOKEN"), QStringLiteral(CORVANE_INFO_ANALYTICS_PROJECT_TOKEN)},
            {QStringLiteral("ANALYTICS_HOST"), QStringLiteral(CORVANE_INFO_ANALYTICS_HOST)},
        };
        // Without an application object applicationDirPath() cannot give the folder, so it is
        // taken from the running executable's link: /opt/x/bin/app loses its last section and
        // becomes /opt/x/bin.
        const QString program = QCoreApplication::instance()
            ? QCoreApplication::applicationDirPath()
            : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
        const InfoTable installed = installedInfo(program);
        // The compiled value wins; an installed one fills a key that is absent or empty. As
        // installedInfo() reads just the two identities, the file can never change the environment
        // kind.
        for (auto it = installed.cbegin(); it != installed.cend(); ++it) {
            if (compiled.value(it.key()).isEmpty())
                compiled.insert(it.key(), it.value());
        }
        return compiled;
    }();
    return table;
}

AppEnvironment::InfoTable AppEnvironment::installedInfo(const QString &programFolder)
{
    InfoTable info;
    // An empty folder would turn the paths below into ones starting at the file system root, and
    // an unrelated file could be read.
    if (programFolder.isEmpty())
        return info;
    for (const char *relative : {CORVANE_INSTALLED_INFO_FROM_PROGRAMS, CORVANE_INSTALLED_INFO_FROM_HELPERS}) {
        const QString path = QDir::cleanPath(programFolder + QLatin1Char('/') + QLatin1String(relative));
        if (!QFileInfo(path).isFile())
            continue;
        QSettings file(path, QSettings::IniFormat);
        for (const QString &key : {appGroupKey, watchHelperKey}) {
            const QVariant value = file.value(key);
            // Only text counts, as in the compiled table.
            if (value.typeId() == QMetaType::QString)
                info.insert(key, value.toString());
        }
        // The first file that exists ends the search, even when it holds neither key, so values
        // from two files are never mixed.
        break;
    }
    return info;
}

QString AppEnvironment::processEnvironment(const char *variable)
{
    return qEnvironmentVariable(variable);
}

std::optional<QString> AppEnvironment::infoOrEnvironmentValue(const InfoTable &info,
                                                              const EnvironmentReader &environment,
                                                              const QString &infoKey, const char *variable)
{
    // An information value that is not empty hides the variable even if the caller cannot use it:
    // with "Staging" in the table and "staging" in the environment, resolve() gets "Staging" and
    // answers production.
    if (const QString fromInfo = info.value(infoKey); !fromInfo.isEmpty())
        return fromInfo;
    if (const QString fromEnvironment = environment(variable); !fromEnvironment.isEmpty())
        return fromEnvironment;
    return std::nullopt;
}

QString AppEnvironment::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::production:
        return QStringLiteral("production");
    case Kind::staging:
        return QStringLiteral("staging");
    case Kind::development:
        return QStringLiteral("development");
    }
    // Reached when the value is none of the enumerators, which a cast could produce; it keeps the
    // function returning a string on every path.
    return QStringLiteral("production");
}

AppEnvironment::Kind AppEnvironment::resolve(const InfoTable &info, const EnvironmentReader &environment)
{
    const auto value = infoOrEnvironmentValue(info, environment, environmentKey, "CORVANE_ENVIRONMENT");
    if (!value)
        return Kind::production;
    // Matching goes through rawValue(), so the accepted spellings and the ones given out cannot
    // drift apart. A new kind has to be added to this list as well as to the switch.
    for (Kind kind : {Kind::production, Kind::staging, Kind::development}) {
        if (*value == rawValue(kind)) {
            log().info(u"Resolved environment: %1", pub(rawValue(kind)));
            return kind;
        }
    }
    return Kind::production;
}

AppEnvironment::Kind AppEnvironment::current()
{
    static std::once_flag once;
    static Kind kind = Kind::production;
    // call_once makes concurrent first callers wait until kind is written, and the resolved line
    // is logged once. A variable changed afterwards has no effect.
    std::call_once(once, [] { kind = resolve(buildInfo(), &processEnvironment); });
    return kind;
}

QString AppEnvironment::helperIdentityValue(const InfoTable &info, const EnvironmentReader &environment,
                                            const QString &infoKey, const char *variable,
                                            const QString &productionDefault)
{
    if (auto value = infoOrEnvironmentValue(info, environment, infoKey, variable))
        return *value;
    log().fault(u"%1 missing in the build information — helper identity injection is misconfigured. Falling back "
                u"to production default.",
                pub(infoKey));
    return productionDefault;
}

QString AppEnvironment::appGroupIdentifier()
{
    // The result is dropped on purpose: the call has the environment resolved, and its line
    // logged, before a fault line about the identity can appear.
    current();
    return helperIdentityValue(buildInfo(), &processEnvironment, appGroupKey, "APP_GROUP_IDENTIFIER",
                               QString::fromLatin1(WatchFolderStorePersistence::defaultAppGroupIdentifier));
}

QString AppEnvironment::watchHelperBundleIdentifier()
{
    current();
    return helperIdentityValue(buildInfo(), &processEnvironment, watchHelperKey, "WATCH_HELPER_BUNDLE_IDENTIFIER",
                               QString::fromLatin1(CorvaneWatchHelperLifecycleService::defaultBundleIdentifier));
}

std::optional<QString> AppEnvironment::memoryPressureFile(const EnvironmentReader &environment)
{
    const QString value = environment("CORVANE_MEMORY_PRESSURE_FILE");
    if (value.isEmpty())
        return std::nullopt;
    // A relative path would depend on the working directory, so it is refused. The file's
    // existence is not checked here; an accepted path is returned cleaned, "/tmp/a/../p" as
    // "/tmp/p".
    if (!QDir::isAbsolutePath(value)) {
        log().error(u"CORVANE_MEMORY_PRESSURE_FILE is not an absolute path \u2014 ignored: %1", priv(value));
        return std::nullopt;
    }
    log().info(u"Memory pressure is read from %1", priv(value));
    return QDir::cleanPath(value);
}

} // namespace Corvane
