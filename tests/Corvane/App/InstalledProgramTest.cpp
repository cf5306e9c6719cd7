// The program as a user gets it: installed into a fresh root, it opens its
// window (the QML is its own, built into it) and finds its fonts, icon and
// helpers there, never in the tree it was built from; and files named on its
// command line, as a file manager's "Open With" names them, are imported like
// files dropped on the window, by the first launch and through it by a second
// one.
//
// The install is `cmake --install` of this build with DESTDIR, as a package
// build does it. scripts/package.sh runs the same test on the unpacked
// Debian package instead, by naming its root in CORVANE_INSTALLED_ROOT.
#include "support/CorvaneProcess.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"
#include "support/WavWriter.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

class InstalledProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus in this run";
        ASSERT_FALSE(corvaneNameIsServed()) << "another Corvane already serves the bus name";
    }

    void TearDown() override
    {
        if (QDBusConnection::sessionBus().isConnected()) {
            EXPECT_TRUE(waitUntil([] { return !corvaneNameIsServed(); }, 10s));
        }
    }

    // Reads the program's log until `text` appears (or it ends or a minute passes).
    static bool waitForLog(QProcess &process, QByteArray &log, const QByteArray &text)
    {
        return waitUntil(
                   [&] {
                       log += process.readAllStandardError();
                       return log.contains(text) || process.state() == QProcess::NotRunning;
                   },
                   60s)
            && log.contains(text);
    }

    static QString tone(const QString &path)
    {
        std::vector<int16_t> samples(16000);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t(8000 * std::sin(double(i) * 440.0 * 2 * M_PI / 16000.0));
        return writeWav(path, samples, 16000) ? path : QString();
    }

    TempDir home;
};

// The installed prefix: the unpacked package's when the run names one, else
// this build installed under a fresh root. Empty (with a failure) when the
// install failed.
QString installedPrefix(const TempDir &root)
{
    const QString unpacked = qEnvironmentVariable("CORVANE_INSTALLED_ROOT");
    const QString prefix = QStringLiteral(CORVANE_INSTALL_PREFIX);
    if (!unpacked.isEmpty())
        return QDir::cleanPath(unpacked + QLatin1Char('/') + prefix);
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DESTDIR"), root.path());
    install.setProcessEnvironment(environment);
    install.start(QStringLiteral(CORVANE_CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(CORVANE_BUILD_DIR),
                                                         QStringLiteral("--component"), QStringLiteral("corvane")});
    if (!install.waitForFinished(300'000) || install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0) {
        ADD_FAILURE() << "cmake --install failed: " << install.readAllStandardError().toStdString();
        return {};
    }
    return QDir::cleanPath(root.path() + QLatin1Char('/') + prefix);
}

} // namespace

TEST_F(InstalledProgram, RunsFromItsRootWithItsOwnWindowFontsIconAndHelpers)
{
    TempDir root;
    const QString prefix = installedPrefix(root);
    ASSERT_FALSE(prefix.isEmpty());

    // Where the freedesktop conventions put each file.
    for (const char *file : {"bin/corvane", "libexec/corvane/corvane-command-helper",
                             "libexec/corvane/corvane-watch-helper",
                             "share/applications/com.norrik.Corvane.desktop",
                             "share/metainfo/com.norrik.Corvane.metainfo.xml",
                             "share/dbus-1/services/com.norrik.Corvane.service",
                             "share/icons/hicolor/scalable/apps/com.norrik.Corvane.svg",
                             "share/icons/hicolor/16x16/apps/com.norrik.Corvane.png",
                             "share/icons/hicolor/48x48/apps/com.norrik.Corvane.png",
                             "share/icons/hicolor/256x256/apps/com.norrik.Corvane.png",
                             "share/corvane/fonts/IBMPlexSans_400Regular.ttf",
                             "share/corvane/build-info.ini"}) {
        EXPECT_TRUE(QFileInfo(prefix + QLatin1Char('/') + QLatin1String(file)).isFile()) << file;
    }
    // The speech library and its processor modules, private to the program
    // (found through its run path, not the build tree's).
    for (const char *file : {"libwhisper.so.1", "libggml.so.0", "libggml-base.so.0", "libggml-cpu-x64.so",
                             "libggml-cpu-haswell.so"}) {
        EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/" CORVANE_INSTALL_SPEECH_LIBRARIES "/") + QLatin1String(file))
                        .isFile())
            << file;
    }
    QFile desktop(prefix + QStringLiteral("/share/applications/com.norrik.Corvane.desktop"));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QByteArray entry = desktop.readAll();
    // The desktop starts it by its bus name, which is the entry's name.
    for (const char *line : {"Exec=corvane %U\n", "Icon=com.norrik.Corvane\n", "DBusActivatable=true\n"})
        EXPECT_TRUE(entry.contains(line)) << line;
    for (const char *type : {"x-scheme-handler/corvane;", "audio/mpeg;", "audio/wav;", "video/mp4;", "audio/ogg;"})
        EXPECT_TRUE(entry.contains(type)) << type;
    // D-Bus starts the program where the package puts it, not where this root lies.
    QFile service(prefix + QStringLiteral("/share/dbus-1/services/com.norrik.Corvane.service"));
    ASSERT_TRUE(service.open(QIODevice::ReadOnly));
    const QByteArray serviceText = service.readAll();
    EXPECT_TRUE(serviceText.contains("Name=com.norrik.Corvane\n")) << serviceText.toStdString();
    EXPECT_TRUE(serviceText.contains("Exec=" CORVANE_INSTALL_PREFIX "/bin/corvane\n")) << serviceText.toStdString();

    CorvaneProcess program(prefix + QStringLiteral("/bin/corvane"), home);
    QProcess *running = program.start();
    ASSERT_TRUE(running->waitForStarted());
    ASSERT_EQ(waitForSettledState(*running), QStringLiteral("ready"));
    // Its main window, drawn from the QML built into the program.
    const QString window = TestDisplay::waitForWideWindowOf(running->processId(), 900);
    ASSERT_FALSE(window.isEmpty()) << running->readAllStandardError().toStdString();
    const QRect area = TestDisplay::geometry(window);
    EXPECT_TRUE(waitUntil([&] { return TestDisplay::drawnShare(TestDisplay::grabScreen(), area) > 0.5; }, 30s));
    TestDisplay::screenshot(QStringLiteral(CORVANE_BUILD_DIR "/artefacts/screens/installed-program.png"));
    QByteArray log;
    const QByteArray share = QFileInfo(prefix).canonicalFilePath().toUtf8() + "/share";
    const QByteArray helpers = QFileInfo(prefix).canonicalFilePath().toUtf8() + "/libexec/corvane";
    for (const QByteArray &line : {" .ttf resources from " + share + "/corvane/fonts",
                                   "Application icon from " + share + "/icons/hicolor/scalable/apps/",
                                   "Helper corvane-command-helper at " + helpers + "/corvane-command-helper",
                                   "Helper corvane-watch-helper at " + helpers + "/corvane-watch-helper"}) {
        EXPECT_TRUE(waitForLog(*running, log, line)) << line.toStdString() << "\n" << log.toStdString();
    }
    running->terminate();
    EXPECT_TRUE(running->waitForFinished(15'000));
    log += running->readAllStandardError();
    // Nothing of the source tree or the build is read, nor is QML missing;
    // the identities it shares with its helpers come with the install.
    for (const QByteArray &foreign : {QByteArray(CORVANE_SOURCE_DIR), QByteArray(CORVANE_BUILD_DIR),
                                      QByteArray("is not installed"), QByteArray("No Plex .ttf files"),
                                      QByteArray("Registering the font"), QByteArray("is missing from"),
                                      QByteArray("helper identity injection is misconfigured")})
        EXPECT_FALSE(log.contains(foreign)) << foreign.toStdString() << "\n" << log.toStdString();
}

TEST_F(InstalledProgram, FilesOnTheCommandLineAreImportedLikeADrop)
{
    TempDir files;
    const QString first = tone(files.filePath(QStringLiteral("first take.wav")));
    const QString second = tone(files.filePath(QStringLiteral("second.wav")));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    QFile notes(files.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not audio");
    notes.close();

    CorvaneProcess program(QStringLiteral(CORVANE_PROGRAM), home);
    // As a file manager starts it (%U): a file: URL, and a file the importer cannot read.
    QProcess *running = program.start({QUrl::fromLocalFile(first).toString(), notes.fileName()});
    ASSERT_TRUE(running->waitForStarted());
    ASSERT_EQ(waitForSettledState(*running), QStringLiteral("ready"));
    QByteArray log;
    EXPECT_TRUE(waitForLog(*running, log, "is queued for transcription")) << log.toStdString();
    EXPECT_TRUE(waitForLog(*running, log, "is not a file the importer reads")) << log.toStdString();
    EXPECT_EQ(log.count("is queued for transcription"), 1) << log.toStdString();

    // A second launch hands its file to the first and exits.
    QProcess *again = program.start({second});
    ASSERT_TRUE(again->waitForFinished(30'000));
    EXPECT_EQ(again->exitCode(), 0) << again->readAllStandardError().toStdString();
    EXPECT_TRUE(waitUntil(
        [&] {
            log += running->readAllStandardError();
            return log.count("is queued for transcription") == 2;
        },
        60s))
        << log.toStdString();
    running->terminate();
    EXPECT_TRUE(running->waitForFinished(15'000));
}
