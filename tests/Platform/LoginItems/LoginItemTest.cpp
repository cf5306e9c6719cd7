// Autostart entries in a redirected config folder: written with the program
// quoted so that odd paths still start the right file, read back as the
// status, switched off by the user's Hidden key, removed.

#include "Platform/LoginItems/LoginItem.h"

#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Gives each test its own temporary folder and points XDG_CONFIG_HOME into it, so install() never
// touches the real autostart folder of whoever runs the tests. The redirect is in place before a
// test body builds its LoginItem.
class LoginItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // qgetenv returns an empty array for an unset variable, so TearDown then leaves it set but
        // empty, which the XDG rules treat like unset.
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

    QString executable(const QString &name)
    {
        // The name may hold a subfolder with odd characters, such as "bin dir/hel\"per$x".
        const QString path = m_dir.writeFile(name, "#!/bin/sh\n");
        // Desktop sessions skip an entry whose TryExec file is not executable, so the script needs
        // the owner's execute bit.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    TempDir m_dir;
    QByteArray m_oldConfig;
};

} // namespace

TEST_F(LoginItemTest, InstallStatusAndUninstall)
{
    const LoginItem item({QStringLiteral("corvane-test-helper"),
                          QStringLiteral("Helper"),
                          executable(QStringLiteral("bin dir/hel\"per$x")),
                          {QStringLiteral("--flag")},
                          {},
                          {}});
    // Nothing is written by constructing the item: before install() there is no entry to find.
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);

    item.install();
    EXPECT_EQ(item.entryPath(), m_dir.filePath(QStringLiteral("config/autostart/corvane-test-helper.desktop")));
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    // The raw bytes show both layers of escaping: Exec holds hel\\"per\\$x, with two backslashes
    // before each special character, while TryExec takes the path with neither quotes nor
    // backslashes.
    const QByteArray text = m_dir.readFile(QStringLiteral("config/autostart/corvane-test-helper.desktop"));
    EXPECT_TRUE(text.contains("Type=Application\n"));
    // `"` and `$` get a backslash inside the quotes, which the file's own
    // string escaping doubles.
    EXPECT_TRUE(text.contains(QByteArray("Exec=\"") + QFile::encodeName(m_dir.path())
                              + "/bin dir/hel\\\\\"per\\\\$x\" \"--flag\"\n"))
        << text.constData();
    // The session skips the entry once the program is gone.
    EXPECT_TRUE(text.contains(QByteArray("TryExec=") + QFile::encodeName(m_dir.path()) + "/bin dir/hel\"per$x\n"))
        << text.constData();

    item.uninstall();
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    // The entry is already gone here, and removing nothing must not count as an error.
    EXPECT_NO_THROW(item.uninstall());
}

TEST_F(LoginItemTest, ExecLineRoundTripsTheProgram)
{
    // Holds the four characters that need a backslash inside quotes (backslash, double quote,
    // backtick, dollar) plus spaces and percent signs. The tail %f%% is written as %%f%%%%, and
    // reading must halve each pair to get %f%% back.
    const QString program = QStringLiteral("/opt/my apps/a\\b\"c`d$e 100%f%%");
    EXPECT_EQ(LoginItem::programOfExecLine(LoginItem::execLine(program, {QStringLiteral("x")})), program);
}

TEST_F(LoginItemTest, APercentSignIsWrittenAsTheFormatsLiteralPercent)
{
    // A lone `%` would start a field code: `%f` is "a file given at launch".
    EXPECT_EQ(LoginItem::execLine(QStringLiteral("/opt/prog"), {QStringLiteral("100%"), QStringLiteral("%f")}),
              QStringLiteral("\"/opt/prog\" \"100%%\" \"%%f\""));
}

TEST_F(LoginItemTest, ADesktopLauncherStartsTheProgramWithItsArgumentsAsGiven)
{
    // GLib's launcher reads the entry as a desktop session would. (It finds no
    // program whose path holds a `%`, whatever the quoting, so the odd
    // characters of the program's path are the other reserved ones.)
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    // The script creates this file, so its presence shows that the program ran.
    const QString report = m_dir.filePath(QStringLiteral("argv"));
    // The script prints one argument per line into argv.part and then renames it, so the report
    // appears only when complete. QString::arg fills the numbered %1 markers and leaves printf's
    // %s alone.
    const QString program = m_dir.writeFile(QStringLiteral("bin dir $HOME/it's \"the\" `one`"),
                                            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv "
                                                           "'%1.part' '%1'\n")
                                                .arg(report)
                                                .toUtf8());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Each argument breaks under a different mistake: percent signs, a field code, a backslash,
    // shell expansion, collapsed spaces, shell operators. None is empty or holds a newline, since
    // the report is split on newlines with empty parts skipped.
    const QStringList arguments{QStringLiteral("100%"),        QStringLiteral("%f"),
                                QStringLiteral("a\\b"),        QStringLiteral("$HOME `id` \"q\" 'r'"),
                                QStringLiteral("two  spaces"), QStringLiteral("#;|&<>~*?()")};
    const LoginItem item({QStringLiteral("launch-item"), QStringLiteral("Launch"), program, arguments, {}, {}});
    item.install();
    ASSERT_EQ(item.status(), LoginItem::Status::enabled);

    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher.start(gio, {QStringLiteral("launch"), item.entryPath()});
    // gio's exit says only that the launch worked; the program runs on its own, so its report is
    // awaited separately.
    ASSERT_TRUE(launcher.waitForFinished(20000));
    ASSERT_EQ(launcher.exitCode(), 0) << "gio could not launch the entry";
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(report); }, std::chrono::seconds(20)));
    EXPECT_EQ(QString::fromUtf8(m_dir.readFile(QStringLiteral("argv"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              arguments);
}

TEST_F(LoginItemTest, StatusFollowsTheEntryAndTheProgram)
{
    const QString program = executable(QStringLiteral("helper"));
    const LoginItem item({QStringLiteral("status-item"), QStringLiteral("Helper"), program, {}, {}, {}});
    item.install();
    const QString entry = item.entryPath();

    struct Case
    {
        const char *name;
        QByteArray extraLine;
        bool removeProgram;
        LoginItem::Status expected;
    };
    // The case that deletes the program comes last, because nothing creates it again.
    const std::vector<Case> cases{
        {"switched off by Hidden", "Hidden=true\n", false, LoginItem::Status::notRegistered},
        {"switched off by the desktop", "X-GNOME-Autostart-enabled=false\n", false, LoginItem::Status::notRegistered},
        {"program gone", "", true, LoginItem::Status::notFound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the entry afresh, so that a line appended by the previous case no longer counts.
        item.install();
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(c.extraLine);
        // Closing flushes the appended line to disk before status() reads the entry.
        file.close();
        if (c.removeProgram)
            QFile::remove(program);
        EXPECT_EQ(item.status(), c.expected);
    }
}
