#include "Platform/Speech/SpeechCpuBackend.h"

#include "Platform/Logging/Logger.h"
#include "Platform/Speech/SpeechError.h"

#include <ggml-backend.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <memory>
#include <mutex>

namespace Corvane {

namespace {

constexpr auto kModulePrefix = QLatin1String("libggml-cpu-");
constexpr auto kModuleSuffix = QLatin1String(".so");

struct LibraryCloser
{
    void operator()(void *handle) const { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

struct State
{
    std::mutex mutex;
    QStringList folders; // empty: the built-in ones
    std::optional<SpeechCpuBackend::Variant> current;
    // The module handed to the library. It holds one for the life of the
    // process: a second would give it two processors to choose from.
    std::optional<SpeechCpuBackend::Variant> registered;
};

State &state()
{
    static State s;
    return s;
}

QString variantName(const QString &fileName)
{
    return fileName.mid(kModulePrefix.size(), fileName.size() - kModulePrefix.size() - kModuleSuffix.size());
}

// The module's own test of this processor, asked the way the library's own
// loader asks it: each module keeps that test apart from its vector code,
// built for the plainest processor, so that a module which cannot run here
// can still say so.
std::optional<int> scoreOf(const QString &path, QString *problem)
{
    dlerror();
    LibraryHandle handle(dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL));
    if (!handle) {
        *problem = QString::fromLocal8Bit(dlerror());
        return std::nullopt;
    }
    using ScoreFunction = int (*)();
    const auto score = reinterpret_cast<ScoreFunction>(dlsym(handle.get(), "ggml_backend_score"));
    if (!score) {
        *problem = QStringLiteral("%1 does not rate processors").arg(path);
        return std::nullopt;
    }
    return score();
}

// One line per choice, which is once per process outside tests.
void logChoice(const SpeechCpuBackend::Variant &variant)
{
    static const Logger log = Logger::make(QStringLiteral("SpeechPipeline"));
    log.notice(u"Speech engine: CPU backend %1 (score %2) on %3", pub(variant.name), pub(variant.score),
               pub(variant.processor));
}

QString executableFolder()
{
    const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return target.isEmpty() ? QString() : QFileInfo(target).absolutePath();
}

} // namespace

std::optional<SpeechCpuBackend::Variant> SpeechCpuBackend::bestIn(const QStringList &folders, QString *problem)
{
    QString why;
    for (const QString &folder : folders) {
        const QFileInfoList modules = QDir(folder).entryInfoList({QStringLiteral("libggml-cpu-*.so")},
                                                                 QDir::Files | QDir::Readable, QDir::Name);
        if (modules.isEmpty())
            continue;
        // The first folder that holds modules is the program's own set; a
        // module from another build would not match its library.
        std::optional<Variant> best;
        QString failure;
        for (const QFileInfo &module : modules) {
            const QString path = module.absoluteFilePath();
            const std::optional<int> score = scoreOf(path, &failure);
            if (score && *score > 0 && (!best || *score > best->score))
                best = Variant{variantName(module.fileName()), path, *score, {}};
        }
        if (best)
            return best;
        why = failure.isEmpty()
            ? QStringLiteral("none of the %1 processor modules in %2 runs on this processor").arg(modules.size()).arg(folder)
            : QStringLiteral("no processor module in %1 could be opened (%2)").arg(folder, failure);
        break;
    }
    if (why.isEmpty())
        why = QStringLiteral("its processor modules are missing (looked in %1)").arg(folders.join(QStringLiteral(", ")));
    if (problem)
        *problem = why;
    return std::nullopt;
}

SpeechCpuBackend::Variant SpeechCpuBackend::ensureLoaded()
{
    State &s = state();
    const std::lock_guard lock(s.mutex);
    if (s.current)
        return *s.current;

    QString problem;
    std::optional<Variant> best = bestIn(s.folders.isEmpty() ? searchFolders() : s.folders, &problem);
    if (!best)
        throw SpeechError(SpeechError::Code::EngineUnavailable,
                          QStringLiteral("The on-device speech engine cannot run: %1.").arg(problem));

    if (s.registered) {
        s.current = s.registered;
        logChoice(*s.current);
        return *s.current;
    }
    ggml_backend_reg_t reg = ggml_backend_load(QFile::encodeName(best->path).constData());
    if (!reg || ggml_backend_reg_dev_count(reg) == 0)
        throw SpeechError(SpeechError::Code::EngineUnavailable,
                          QStringLiteral("The on-device speech engine cannot run: its processor module %1 "
                                         "could not be loaded.")
                              .arg(best->path));
    best->processor = QString::fromUtf8(ggml_backend_dev_description(ggml_backend_reg_dev_get(reg, 0))).trimmed();
    logChoice(*best);
    s.registered = best;
    s.current = best;
    return *best;
}

QStringList SpeechCpuBackend::searchFolders()
{
    QStringList folders;
    // An installed program finds its own copy first, so that it never
    // depends on the tree it was built from.
    if (const QString programFolder = executableFolder(); !programFolder.isEmpty())
        folders.append(QDir::cleanPath(programFolder + QLatin1Char('/')
                                       + QLatin1String(CORVANE_SPEECH_MODULES_INSTALLED_DIR)));
    folders.append(QStringLiteral(CORVANE_SPEECH_MODULES_BUILD_DIR));
    return folders;
}

void SpeechCpuBackend::setSearchFolders(const QStringList &folders)
{
    State &s = state();
    const std::lock_guard lock(s.mutex);
    s.folders = folders;
    s.current.reset();
}

} // namespace Corvane
