// The disk usage panel in the real program, on a seeded library and
// recordings folder with an export folder chosen: Ctrl+, opens the advanced
// pane, its Disk Usage row pushes the panel with the folders' figures, and
// the archive run, once confirmed, moves the old recording into the export
// folder's archive and points its row there; the recent one stays. Drawn in
// both schemes.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Screens/Settings/DiskUsageSettings.h"
#include "Integrations/Destinations/DestinationsSettings.h"
#include "Models/Recording.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Bookmark.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/ScreenProgram.h"
#include "support/TempDir.h"
#include "support/WavWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Positions in the settings window, measured on the program's screenshots
// (the detail column starts after the 220-wide sidebar).
constexpr QPoint diskUsageRow{540, 262};
// This button is on the pushed panel, so the position means something only after the click on the
// Disk Usage row. These are fixed pixels: when the layout of the window changes they have to be
// measured again, and until then the waits for the log fail.
constexpr QPoint archiveRunButton{298, 378};
constexpr QPoint confirmContinue{598, 343};

// Writes a WAV and sets its modification time back by the given days. The time is set after the
// writing, which would otherwise leave it at the present.
QString wavAged(const QString &folder, const QString &name, int days)
{
    const QString path = QDir(folder).filePath(name);
    EXPECT_TRUE(writeWav(path, sineTone(1.0, 16000), 16000));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-days), QFileDevice::FileModificationTime));
    return path;
}

// The whole run for one scheme. A failed ASSERT or a skip leaves only this function, so the two
// tests below do nothing after calling it.
void archiveOldRecordings(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    // Declared before the program and so removed after it: the export folder exists for as long as
    // the program may use it.
    TempDir vault;
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.DiskUsagePanelViewModel")});
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    const QString recordings = program.dataFolder() + QStringLiteral("/recordings");
    ASSERT_TRUE(QDir().mkpath(recordings));
    // No day count is configured below, so the default of 90 applies: 200 days is past it and 5
    // days is not.
    const QString old = wavAged(recordings, QStringLiteral("old-memo.wav"), 200);
    const QString recent = wavAged(recordings, QStringLiteral("recent-memo.wav"), 5);
    // The library and the settings are both prepared before the start, so the program finds them
    // as it would find an earlier session's.
    program.seed([&](ModelContext &context) {
        for (const auto &[title, file] : {std::pair{QStringLiteral("Old memo"), old},
                                          std::pair{QStringLiteral("Recent memo"), recent}}) {
            auto recording = Recording::make();
            recording->setTitle(title);
            recording->setAudioFileURL(Bookmark::make(file));
            context.insert(recording);
        }
    });
    program.configure([&vault](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("advanced"));
        defaults.setValue(DiskUsageSettings::archivePolicyEnabled, true);
        // The export folder is stored as a bookmark. Without one the archive run would have no
        // place to move files to.
        defaults.setValue(DestinationsSettings::vaultFolderBookmark, Bookmark::make(vault.path()));
    });
    ASSERT_TRUE(program.start());
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    program.screenshot(QStringLiteral("diskUsage-program-advanced-") + scheme, window);

    program.click(window, diskUsageRow);
    // This line in the log shows that the click landed and that the scan has its figures, so the
    // picture after it shows a filled panel.
    ASSERT_TRUE(program.waitForLog(QStringLiteral("scan: recordings "))) << program.log().toStdString();
    program.screenshot(QStringLiteral("diskUsage-program-panel-") + scheme, window);

    program.click(window, archiveRunButton);
    program.screenshot(QStringLiteral("diskUsage-program-confirm-") + scheme, window);
    program.click(window, confirmContinue);
    // Exactly one file: the recent recording is in the same folder and must not be counted.
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Archive policy: moved 1 files"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("diskUsage-program-archived-") + scheme, window);

    const QString archived = vault.filePath(QStringLiteral("recordings/old-memo.wav"));
    EXPECT_TRUE(QFileInfo::exists(archived));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(recent));
    // Opens the library file itself with a second container, so the rows checked are those the
    // program saved.
    ModelContainer library(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                           ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    for (const auto &recording : library.mainContext().fetch<Recording>()) {
        const QString path = Bookmark::resolve(*recording->audioFileURL()).path;
        // Each row is held against its own file: the old memo must point into the archive, the
        // other must still point to where it was.
        EXPECT_EQ(path, recording->title() == QStringLiteral("Old memo") ? archived : recent)
            << recording->title().toStdString();
    }
}

} // namespace

TEST(DiskUsageProgram, TheArchiveRunMovesTheOldRecordingAndItsRow)
{
    archiveOldRecordings(false);
}

TEST(DiskUsageProgram, TheArchiveRunInTheDarkScheme)
{
    archiveOldRecordings(true);
}
