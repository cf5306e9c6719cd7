/*
 * Checks how SpeechCpuBackend chooses one ggml processor module from a list of folders and loads
 * it. Most tests call bestIn on temporary folders that hold links to single modules of the build,
 * which makes the choice predictable, and read the reason for a refusal from its problem text. The
 * last test goes through ensureLoaded and compares the outcome with ggml's process-wide registry,
 * so it has to put the search folders back when it ends.
 */
#include "Platform/Speech/SpeechCpuBackend.h"
#include "Platform/Speech/SpeechError.h"

#include <gtest/gtest.h>

#include <ggml-backend.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <future>
#include <vector>

using namespace Corvane;

namespace {

// The build's own modules, as the engine finds them.
QString buildModuleFolder()
{
    // Takes the last search folder as the build's own; the list must not be empty.
    return SpeechCpuBackend::searchFolders().constLast();
}

// A folder holding links to the named modules of the build only.
QString folderWith(const QTemporaryDir &dir, const QString &name, const QStringList &variants)
{
    // The folder lives inside dir and goes away with it. For the name and variant haswell it
    // becomes haswell/libggml-cpu-haswell.so, a link to the build's file, so the build folder
    // itself is never changed.
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder);
    for (const QString &variant : variants) {
        const QString file = QStringLiteral("libggml-cpu-%1.so").arg(variant);
        QFile::link(QDir(buildModuleFolder()).filePath(file), QDir(folder).filePath(file));
    }
    return folder;
}

// Puts the built-in search folders back, whatever a test pointed them at.
struct SearchFoldersRestorer
{
    // The search folders are static state that would carry over into later tests. A destructor
    // resets them even when a failed ASSERT or an exception leaves the test early.
    ~SearchFoldersRestorer() { SpeechCpuBackend::setSearchFolders({}); }
};

} // namespace

TEST(SpeechCpuBackendTest, EachLevelRunsExactlyWhereTheProcessorHasItsInstructions)
{
    __builtin_cpu_init();
    struct Case
    {
        const char *variant;
        bool runsHere;
    };
    // The expectation comes from the processor's own flags, so the test holds on different
    // machines. With AVX2, FMA and BMI2 but no AVX-512, the first three must be chosen and
    // skylakex refused. Each folder holds one module, so no other can stand in for it.
    const std::vector<Case> cases = {
        {"x64", true},
        {"sse42", __builtin_cpu_supports("sse4.2") != 0},
        {"haswell", __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("bmi2")},
        {"skylakex", __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2")},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variant);
        const QString variant = QString::fromLatin1(c.variant);
        QString problem;
        const auto best = SpeechCpuBackend::bestIn({folderWith(dir, variant, {variant})}, &problem);
        if (c.runsHere) {
            ASSERT_TRUE(best) << problem.toStdString();
            EXPECT_EQ(best->name, variant);
            EXPECT_GT(best->score, 0);
        } else {
            EXPECT_FALSE(best);
            EXPECT_TRUE(problem.contains(QStringLiteral("runs on this processor"))) << problem.toStdString();
        }
    }
}

TEST(SpeechCpuBackendTest, TheHighestLevelThisProcessorRunsWins)
{
    QTemporaryDir dir;
    const auto baseline = SpeechCpuBackend::bestIn({folderWith(dir, QStringLiteral("x64"), {QStringLiteral("x64")})});
    ASSERT_TRUE(baseline);
    const auto best = SpeechCpuBackend::bestIn({buildModuleFolder()});
    ASSERT_TRUE(best);
    // Equality is allowed because on a plain processor the best module may be the baseline itself.
    // Where AVX2 and FMA are present, the haswell module must score strictly above x64.
    EXPECT_GE(best->score, baseline->score);
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        const auto avx2 = SpeechCpuBackend::bestIn(
            {folderWith(dir, QStringLiteral("haswell"), {QStringLiteral("haswell")})});
        ASSERT_TRUE(avx2);
        EXPECT_GE(best->score, avx2->score) << best->name.toStdString();
        EXPECT_GT(avx2->score, baseline->score);
    }
}

TEST(SpeechCpuBackendTest, MissingOrBrokenModulesAreNamedNotLoaded)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    const QString broken = dir.filePath(QStringLiteral("broken"));
    QDir().mkpath(broken);
    QFile fake(QDir(broken).filePath(QStringLiteral("libggml-cpu-fake.so")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    // The file name fits the module pattern, so the file is found as a candidate and fails only
    // when it is opened.
    fake.write("not a shared library");
    fake.close();

    struct Case
    {
        const char *name;
        QStringList folders;
        QString expected;
    };
    // Two refusals are told apart: no folder holds a module file at all, or the folder in use has
    // some but none of them opens. A caller sees which from the problem text.
    const std::vector<Case> cases = {
        {"no folders", {}, QStringLiteral("processor modules are missing")},
        {"a missing folder", {dir.filePath(QStringLiteral("nowhere"))}, QStringLiteral("processor modules are missing")},
        {"an empty folder", {empty}, QStringLiteral("processor modules are missing")},
        {"a file that is no library", {broken}, QStringLiteral("could be opened")},
        // The first folder with modules is the set in use: the good modules
        // behind it are not mixed in.
        {"a broken set before a good one", {broken, buildModuleFolder()}, QStringLiteral("could be opened")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString problem;
        EXPECT_FALSE(SpeechCpuBackend::bestIn(c.folders, &problem));
        EXPECT_TRUE(problem.contains(c.expected)) << problem.toStdString();
    }
    // Empty folders before the good set are passed over.
    EXPECT_TRUE(SpeechCpuBackend::bestIn({empty, dir.filePath(QStringLiteral("nowhere")), buildModuleFolder()}));
}

TEST(SpeechCpuBackendTest, LoadsOnceForConcurrentCallersAndNeverRegistersTwice)
{
    const SearchFoldersRestorer restore;
    std::vector<std::future<SpeechCpuBackend::Variant>> calls;
    // The async policy gives each call its own thread; the default policy could defer them all and
    // run them one by one in get, with no contention to test.
    for (int i = 0; i < 8; ++i)
        calls.push_back(std::async(std::launch::async, [] { return SpeechCpuBackend::ensureLoaded(); }));
    std::vector<QString> paths;
    for (auto &call : calls)
        paths.push_back(call.get().path);
    for (const QString &path : paths)
        EXPECT_EQ(path, paths.front());
    EXPECT_EQ(ggml_backend_reg_count(), 1u);
    ASSERT_NE(ggml_backend_dev_by_type(GGML_BACKEND_DEVICE_TYPE_CPU), nullptr);

    // Looking elsewhere and back finds the same module, already registered.
    QTemporaryDir dir;
    // This folder is empty, so ensureLoaded must search again and throw, not hand back the module
    // it loaded before. The failed search must leave the registry as it was.
    SpeechCpuBackend::setSearchFolders({dir.path()});
    EXPECT_THROW(SpeechCpuBackend::ensureLoaded(), SpeechError);
    SpeechCpuBackend::setSearchFolders({});
    const SpeechCpuBackend::Variant again = SpeechCpuBackend::ensureLoaded();
    EXPECT_EQ(again.path, paths.front());
    EXPECT_FALSE(again.processor.isEmpty());
    EXPECT_EQ(ggml_backend_reg_count(), 1u);
}
