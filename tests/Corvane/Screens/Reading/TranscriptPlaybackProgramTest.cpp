// The transcript page in the real program with real audio: a recording made
// with sox, opened from the search page, played through the audio server
// (the test's null sink) until the playhead reaches the second segment, and
// an export picked from the toolbar's menu into a vault folder, numbered the
// second time (each export reported to the program's analytics, the second
// with its numbered name); in the light scheme and, with the desktop
// preferring dark, the dark one.
#include "Models/Recording.h"
#include "Platform/Bookmark.h"
#include "Platform/UserDefaults.h"
#include "Recording/RecordingBookmark.h"

#include "support/Screens/DarkSchemePortal.h"
#include "support/Screens/ProgramAnalytics.h"
#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ReadingProgramSteps.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/TranscriptPagePoints.h"
#include "support/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A minute of quiet tone, the length of the seeded interview.
QString makePlaybackAudio(const TempDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("interview.wav"));
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
               QStringLiteral("1"), path, QStringLiteral("synth"), QStringLiteral("60"), QStringLiteral("sine"),
               QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.05")});
    EXPECT_TRUE(sox.waitForFinished(30000));
    EXPECT_EQ(sox.exitCode(), 0) << sox.readAllStandardError().toStdString();
    return path;
}

void playAndExport(ScreenProgram &program, const QString &scheme)
{
    TempDir media;
    TempDir vault;
    const QString audio = makePlaybackAudio(media);
    program.seed([&audio](ModelContext &context) {
        const ReadingSeed seed = addReadingTranscript(context);
        seed.recording->setAudioFileURL(RecordingBookmark::makeBookmark(QUrl::fromLocalFile(audio)));
    });
    program.configure([&vault](UserDefaults &defaults) {
        defaults.setValue(SettingKey<QByteArray>{"export.folder.bookmark", {}}, Bookmark::make(vault.path()));
    });
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(openReadingTranscriptFromSearch(program));
    program.screenshot(QStringLiteral("transcript-playback-") + scheme);

    // Play: the first button of the playback bar, below the title.
    program.click(kTranscriptPlayButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Toggle playback → playing"))) << program.log().toStdString();
    // 5 s of audio later the playhead is in the second segment.
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Playhead in segment 2"), std::chrono::seconds(30)))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("transcript-playing-") + scheme);
    program.click(kTranscriptPlayButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Toggle playback → paused")));

    // Export twice as Markdown: the second note is numbered.
    for (int round = 0; round < 2; ++round) {
        program.click(kTranscriptExportButton);
        program.press(QStringLiteral("Down"));
        program.press(QStringLiteral("Return"));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Exported transcript as markdown")))
            << program.log().toStdString();
        program.screenshot(QStringLiteral("transcript-exported-") + scheme + QString::number(round + 1));
        program.press(QStringLiteral("Escape"));
    }
    QStringList notes;
    for (QDirIterator it(vault.path(), {QStringLiteral("*.md")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        notes << QFileInfo(it.next()).completeBaseName();
    // Notes are named "<date> <time> <title>" (beside the source page and
    // the speaker pages); the second is numbered.
    const auto named = [&notes](const QString &pattern) {
        const QRegularExpression name(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d ") + pattern + u'$');
        return std::count_if(notes.begin(), notes.end(), [&name](const QString &n) { return name.match(n).hasMatch(); });
    };
    EXPECT_EQ(named(QStringLiteral("Studio interview")), 1) << notes.join(u',').toStdString();
    EXPECT_EQ(named(QStringLiteral("Studio interview 2")), 1) << notes.join(u',').toStdString();
}

const QStringList kPlaybackCategories{
    QStringLiteral("com.norrik.Corvane.SearchViewModel"), QStringLiteral("com.norrik.Corvane.TranscriptReading"),
    QStringLiteral("com.norrik.Corvane.Playback"), QStringLiteral("com.norrik.Corvane.TranscriptExport")};

} // namespace

TEST(TranscriptPlaybackProgram, PlaysTheAudioAndExportsIntoTheVault)
{
    ProgramAnalytics analytics;
    ScreenProgram program(kPlaybackCategories);
    playAndExport(program, QStringLiteral("light"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(analytics.waitFor(program, QStringLiteral("transcript_exported")));
    EXPECT_EQ(ProgramAnalytics::events(program).filter(QStringLiteral("transcript_export")),
              (QStringList{QStringLiteral(R"(transcript_exported {"format":"markdown","has_suffix":false})"),
                           QStringLiteral(R"(transcript_exported {"format":"markdown","has_suffix":true})")}));
}

TEST(TranscriptPlaybackProgram, PlaysTheAudioAndExportsIntoTheVaultInTheDark)
{
    DarkSchemePortal portal;
    if (!portal.registerOnSessionBus())
        GTEST_SKIP() << "the session already has a settings portal";
    ScreenProgram program(kPlaybackCategories);
    playAndExport(program, QStringLiteral("dark"));
}
