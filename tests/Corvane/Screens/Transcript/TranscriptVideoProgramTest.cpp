// The transcript page's video tab in the real program: the reading seed's
// recording gets a video that ffmpeg makes here (a test pattern with a tone,
// H.264 and AAC in MP4); the transcript is opened from search and translated
// in its Translation tab through a loopback DeepL, which stores the
// translated copy. Then the Video tab is chosen, Play pressed, and once the
// playhead reaches the second segment the video is paused and drawn with
// that segment's caption over the frame. Choosing the copy's language in the
// language bar puts the copy's caption there instead. Drawn in both schemes.
#include "Translation/TranslationSettings.h"
#include "Models/Recording.h"
#include "Platform/Bookmark.h"
#include "Platform/UserDefaults.h"

#include "support/DeepLStub.h"
#include "support/SessionKeyringEntry.h"
#include "support/TempDir.h"
#include "support/Screens/ReadingProgramSteps.h"
#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/TranscriptPagePoints.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Positions in the Video tab measured from the program's screenshots (the
// recording's video makes six tabs): the video transport's play button and
// the caption language picker.
const QPoint kPlayButton(264, -22);
const QPoint kLanguagePicker(431, 16);

const QStringList kTranscriptVideoCategories{QStringLiteral("com.norrik.Corvane.SearchViewModel"),
                              QStringLiteral("com.norrik.Corvane.TranscriptReading"),
                              QStringLiteral("com.norrik.Corvane.TranscriptTranslation"),
                              QStringLiteral("com.norrik.Corvane.TranscriptVideo")};

// A minute of test pattern with a tone (long enough that it is still
// playing whenever the test pauses it); false when ffmpeg cannot make it.
bool makeVideo(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=640x360:rate=25"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine"),
                  QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                  path});
    return ffmpeg.waitForFinished(60'000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

void playWithCaptions(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    TempDir folder;
    const QString video = folder.filePath(QStringLiteral("interview.mp4"));
    ASSERT_TRUE(makeVideo(video));

    DeepLStub deepL;
    SessionKeyringEntry key(CredentialKey::translationDeepL);
    key.write(QStringLiteral("k:fx"));

    ScreenProgram program(kTranscriptVideoCategories);
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.seed([&video](ModelContext &context) {
        const ReadingSeed seed = addReadingTranscript(context);
        seed.transcript->setLanguage(QStringLiteral("en"));
        seed.recording->setVideoFileURL(Bookmark::make(video));
        context.save();
    });
    program.configure([&deepL](UserDefaults &defaults) {
        defaults.setValue(TranslationSettings::deepLFreeBaseURL, deepL.origin());
    });
    program.markFirstFrames({kTabStripTrack});
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(openReadingTranscriptFromSearch(program));
    program.screenshot(QStringLiteral("transcript-video-tabs-program-") + scheme);
    const QRect track = program.placeOf(kTabStripTrack);
    ASSERT_FALSE(track.isEmpty());
    const QPoint playButton = inTabContent(track, kPlayButton);

    // Showing the Translation tab translates into its target and stores the copy.
    program.click(transcriptTab(track, TranscriptTabSegment::translation, 6));
    const QString persisted = QStringLiteral("Persisted translation sibling for ");
    ASSERT_TRUE(program.waitForLog(persisted)) << program.log().toStdString();
    const QString log = program.log();
    const qsizetype at = log.indexOf(persisted) + persisted.size();
    const QString target = log.mid(at, log.indexOf(QLatin1Char(' '), at) - at);
    ASSERT_FALSE(target.isEmpty());
    EXPECT_FALSE(deepL.translateRequests().isEmpty());
    program.screenshot(QStringLiteral("transcript-video-translated-program-") + scheme);

    program.click(transcriptTab(track, TranscriptTabSegment::video, 6));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Video loaded (60 s)"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("transcript-video-loaded-program-") + scheme);

    program.click(playButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Video playing"))) << program.log().toStdString();
    // The second segment (5–10 s): "Today we talk about the budget for the café."
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Video playhead in segment 2"))) << program.log().toStdString();
    program.click(playButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Video paused"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("transcript-video-caption-program-") + scheme);

    // The copy's language is the picker's second entry.
    program.click(inTabContent(track, kLanguagePicker));
    program.press(QStringLiteral("Down"));
    program.press(QStringLiteral("Return"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Captions language ") + target)) << program.log().toStdString();
    program.screenshot(QStringLiteral("transcript-video-caption-translated-program-") + scheme);
}

} // namespace

TEST(TranscriptVideoProgram, PlaysTheRecordingsVideoWithItsCaptions)
{
    playWithCaptions(false);
}

TEST(TranscriptVideoProgram, PlaysTheRecordingsVideoWithItsCaptionsInTheDark)
{
    playWithCaptions(true);
}
