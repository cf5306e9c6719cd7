// The subtitle export sheet in the real program, translating through a
// loopback DeepL (its key in the session's keyring, as the translation pane
// leaves it): the reading seed's transcript is opened from search, SRT is
// picked from the toolbar's Export menu, French is ticked, the folder chooser
// opens in the Documents folder (a folder of the test's, named in the
// program's user-dirs file) where its one subfolder is chosen, and Export
// writes the source and
// the French files, which ffprobe and a parse read back. Drawn in both
// schemes.
#include "Translation/TranslationSettings.h"
#include "Platform/UserDefaults.h"

#include "support/DeepLStub.h"
#include "support/SessionKeyringEntry.h"
#include "support/TempDir.h"
#include "support/Screens/ReadingProgramSteps.h"
#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/TranscriptPagePoints.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Main-window positions measured from the program's screenshots: in the
// subtitle sheet the French check box, the folder button and Export.
const QPoint kFrenchTarget{850, 372};
const QPoint kChooseFolder{867, 596};
const QPoint kSheetExport{876, 667};
// In the folder chooser over the sheet: its first folder and its Choose button.
const QPoint kFirstFolder{471, 311};
const QPoint kChooserConfirm{878, 590};

const QStringList kSubtitleExportCategories{QStringLiteral("com.norrik.Corvane.SearchViewModel"),
                              QStringLiteral("com.norrik.Corvane.TranscriptReading"),
                              QStringLiteral("com.norrik.Corvane.TranscriptExport"),
                              QStringLiteral("com.norrik.Corvane.SubtitleExport")};

// The cues of an SRT file as ffprobe counts them (one packet per cue); -1
// when it cannot read the file.
int ffprobeCueCount(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                 QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), path});
    if (!probe.waitForFinished(30'000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const int count = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toInt(&ok);
    return ok ? count : -1;
}

// The text of the first cue of an SRT file: the lines after its number and
// its times, up to the blank line.
QString firstCueText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QStringList text;
    for (qsizetype i = 2; i < lines.size() && !lines.at(i).trimmed().isEmpty(); ++i)
        text << lines.at(i).trimmed();
    return text.join(QLatin1Char('\n'));
}

void exportSubtitles(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    DeepLStub deepL;
    SessionKeyringEntry key(CredentialKey::translationDeepL);
    key.write(QStringLiteral("k:fx"));

    ScreenProgram program(kSubtitleExportCategories);
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.seed([](ModelContext &context) { addReadingTranscript(context); });
    program.configure([&deepL](UserDefaults &defaults) {
        defaults.setValue(TranslationSettings::deepLFreeBaseURL, deepL.origin());
    });
    // The folder chooser opens in the Documents folder, which the program
    // reads from its user-dirs file.
    TempDir documents;
    ASSERT_TRUE(QDir(documents.path()).mkdir(QStringLiteral("Subtitles")));
    const QString destination = documents.filePath(QStringLiteral("Subtitles"));
    {
        QFile dirs(QDir(program.configFolder()).filePath(QStringLiteral("user-dirs.dirs")));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.path().toUtf8() + "\"\n");
    }
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(openReadingTranscriptFromSearch(program));

    // SRT is the menu's second item.
    program.click(kTranscriptExportButton);
    program.press(QStringLiteral("Down"));
    program.press(QStringLiteral("Down"));
    program.screenshot(QStringLiteral("subtitle-export-menu-program-") + scheme);
    program.press(QStringLiteral("Return"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Opened the subtitle export sheet (srt)")))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("subtitle-export-sheet-program-") + scheme);

    program.click(kFrenchTarget);
    program.click(kChooseFolder);
    program.click(kFirstFolder);
    program.screenshot(QStringLiteral("subtitle-export-folder-program-") + scheme);
    program.click(kChooserConfirm);
    program.screenshot(QStringLiteral("subtitle-export-ready-program-") + scheme);
    program.click(kSheetExport);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Subtitle export wrote 2 files"), 30s)) << program.log().toStdString();
    program.screenshot(QStringLiteral("subtitle-export-done-program-") + scheme);

    const QStringList written = QDir(destination).entryList({QStringLiteral("*.srt")}, QDir::Files, QDir::Name);
    ASSERT_EQ(written.size(), 2) << written.join(u',').toStdString();
    QString source;
    QString french;
    for (const QString &name : written)
        (name.endsWith(QStringLiteral(".fr.srt")) ? french : source) = QDir(destination).filePath(name);
    ASSERT_FALSE(french.isEmpty()) << written.join(u',').toStdString();
    // The seed's twelve segments, one of them ignored.
    EXPECT_EQ(ffprobeCueCount(source), 11);
    EXPECT_EQ(ffprobeCueCount(french), 11);
    EXPECT_TRUE(firstCueText(source).contains(QStringLiteral("Welcome back to the studio."))) << firstCueText(source).toStdString();
    EXPECT_TRUE(firstCueText(french).contains(QStringLiteral("FR: Welcome back to the studio.")))
        << firstCueText(french).toStdString();
    EXPECT_FALSE(deepL.translateRequests().isEmpty());
}

} // namespace

TEST(SubtitleExportProgram, TheSheetWritesTheSourceAndATranslationThatFfprobeReads)
{
    exportSubtitles(false);
}

TEST(SubtitleExportProgram, TheSheetWritesTheSourceAndATranslationThatFfprobeReadsInTheDark)
{
    exportSubtitles(true);
}
