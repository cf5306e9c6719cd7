// Live captions in the real program: Ctrl+Shift+L and the tray open them
// through the launcher. Without the streaming model the prerequisite window
// opens; with it installed the frameless captions panel opens, its real
// streaming engine listens to the virtual microphone, and closing it ends
// the session. Screenshots in the light and the dark scheme.
#include "Corvane/App/AppSettings.h"
#include "Corvane/LiveCaptions/LiveCaptionCheckpointStore.h"
#include "Corvane/LiveCaptions/LiveCaptionSessionStore.h"
#include "Platform/Localization/Translations.h"
#include "Corvane/LiveCaptions/LiveCaptionsWindowSettings.h"
#include "Corvane/Shell/TrayMenuController.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/StatusNotifierHost.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/SpokenSentences.h"
#include "support/Screens/StoredWords.h"
#include "support/Screens/StreamingTestModel.h"
#include "support/HeldOutSpeech.h"
#include "support/WordErrorRate.h"

#include <QDBusConnection>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString prereqTitle = QStringLiteral("^Set Up Live Captions$");
const QString captionsTitle = QStringLiteral("^Live Captions$");
const QStringList captionsCategories{QStringLiteral("com.norrik.Corvane.LiveCaptionsWindow"),
                             QStringLiteral("com.norrik.Corvane.LiveCaptionsLauncher"),
                             QStringLiteral("com.norrik.Corvane.LiveCaptionsSettings"),
                             QStringLiteral("com.norrik.Corvane.App")};

// The window manager's states of `window` as xprop reads them (empty when it cannot).
QString windowStates(const QString &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE"),
                                          QStringLiteral("_NET_WM_DESKTOP")});
    if (!xprop.waitForFinished(10000))
        return {};
    return QString::fromUtf8(xprop.readAllStandardOutput());
}

// In the 900×600 settings window once the live-captions pane listed the
// models: the pane's always-on-top switch, below the word on installing an
// English model when there is none.
constexpr QPoint kAlwaysOnTopSwitch{843, 586};
constexpr QPoint kAlwaysOnTopSwitchWithModels{843, 562};
// Every desktop: openbox keeps no sticky state but the desktop number of all.
const QString kEveryDesktop = QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295");

} // namespace

TEST(LiveCaptionsProgram, WithoutTheStreamingModelThePrerequisiteWindowOpens)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("caption_mic")).has_value());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScreenProgram program(captionsCategories);
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_TRUE(program.start());
        program.press(QStringLiteral("ctrl+shift+l"));
        const QString window = program.waitForWindow(prereqTitle);
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        EXPECT_TRUE(TestDisplay::visibleWindowsOf(program.processId(), captionsTitle).isEmpty());
        const QRect frame = TestDisplay::geometry(window);
        EXPECT_GE(frame.width(), 480);
        EXPECT_GE(frame.height(), 360);
        // The line may reach the error channel a moment after the window maps.
        EXPECT_TRUE(program.waitForLog(QStringLiteral("needsStreamingModel")));
        program.screenshot(QStringLiteral("live-captions-prereq-program-%1").arg(dark ? "dark" : "light"), window);
    }
}

TEST(LiveCaptionsProgram, WithTheModelTheCaptionsPanelListensAndClosingItEndsIt)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("caption_mic")).has_value());
    StatusNotifierHost host(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    const bool tray = host.startWatcher();

    ScreenProgram program(captionsCategories);
    ASSERT_TRUE(installStreamingTestModel(program));
    program.configure([](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("liveCaptions"));
    });
    ASSERT_TRUE(program.start());
    if (tray) {
        ASSERT_TRUE(waitUntil([&] { return !host.registered().isEmpty(); }, 30s));
        host.click(host.registered().constLast(), TrayMenuController::liveCaptions);
    } else {
        program.press(QStringLiteral("ctrl+shift+l"));
    }
    const QString window = program.waitForWindow(captionsTitle);
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    EXPECT_TRUE(TestDisplay::visibleWindowsOf(program.processId(), prereqTitle).isEmpty());
    const QRect frame = TestDisplay::geometry(window);
    EXPECT_GE(frame.width(), 600);
    EXPECT_GE(frame.height(), 280);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("loadingState → ready"), 60s)) << program.log().toStdString();
    program.screenshot(QStringLiteral("live-captions-program-listening-light"), window);

    // On every desktop and above other windows; the pane's switch takes it
    // out of the floating layer and back while it is open.
    const auto states = [&] { return windowStates(window); };
    EXPECT_TRUE(waitUntil([&] { return states().contains(kEveryDesktop); }, 10s)) << states().toStdString();
    EXPECT_TRUE(waitUntil([&] { return states().contains(QLatin1String("_NET_WM_STATE_ABOVE")); }, 10s))
        << states().toStdString();
    const QString settings = program.openSettings();
    ASSERT_FALSE(settings.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("installed English streaming models")));
    const QPoint alwaysOnTop = program.log().contains(QLatin1String("Listed 0 installed English streaming models"))
        ? kAlwaysOnTopSwitch
        : kAlwaysOnTopSwitchWithModels;
    program.click(settings, alwaysOnTop);
    program.screenshot(QStringLiteral("live-captions-program-notOnTop-light"), settings);
    EXPECT_TRUE(waitUntil([&] { return !states().contains(QLatin1String("_NET_WM_STATE_ABOVE")); }, 10s))
        << states().toStdString() << program.log().toStdString();
    EXPECT_TRUE(states().contains(kEveryDesktop)) << "still on every desktop";
    program.click(settings, alwaysOnTop);
    EXPECT_TRUE(waitUntil([&] { return states().contains(QLatin1String("_NET_WM_STATE_ABOVE")); }, 10s))
        << states().toStdString();
    ASSERT_TRUE(program.closeWindow(settings));

    // Nothing was said, so the top bar offers only search (stop shows
    // beside the pill once there are words): the window's close ends it.
    ASSERT_TRUE(program.closeWindow(window));
    EXPECT_TRUE(
        waitUntil([&] { return TestDisplay::visibleWindowsOf(program.processId(), captionsTitle).isEmpty(); }, 10s));
}

// The tall layout in the real program: the panel opens at the tall size
// with the session's transcript body (empty until something is said), and
// the source chip names the microphone the captions hear, the audio
// server's default source (the virtual microphone, by its description).
TEST(LiveCaptionsProgram, TheTallPanelShowsTheSessionAndTheChipNamesTheMicrophone)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("caption_mic")).has_value());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScreenProgram program(captionsCategories);
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_TRUE(installStreamingTestModel(program));
        program.configure([](UserDefaults &defaults) {
            defaults.setValue(LiveCaptionsWindowSettings::layout, QStringLiteral("tall"));
        });
        ASSERT_TRUE(program.start());
        program.press(QStringLiteral("ctrl+shift+l"));
        const QString window = program.waitForWindow(captionsTitle);
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("loadingState → ready"), 60s)) << program.log().toStdString();
        EXPECT_EQ(TestDisplay::geometry(window).size(), QSize(520, 760)) << "the tall panel's size";
        EXPECT_TRUE(program.waitForLog(QStringLiteral("The captions hear the input device 'caption_mic'")))
            << program.log().toStdString();
        program.screenshot(QStringLiteral("live-captions-program-tall-%1").arg(dark ? "dark" : "light"), window);
        ASSERT_TRUE(program.closeWindow(window));
    }
}

namespace {

// The words the panel confirmed as caption lines, in the order it showed
// them (its event log names every segment it received).
QString captionedWords(const QString &log)
{
    static const QRegularExpression emitted(
        QStringLiteral("LC VM received event: segmentEmitted\\([^\"]*\"([^\"]*)\"\\)"));
    return loggedWords(log, emitted);
}

// How many caption lines the panel confirmed.
qsizetype captionLines(const QString &log)
{
    return log.count(QStringLiteral("LC VM received event: segmentEmitted("));
}

// Caption lines are phrases: a line holds what was said up to a pause (or,
// in speech that runs on, a clause), so three sentences make three to six
// lines, never a line a word.
void expectPhrases(const QString &log, const SpokenSentences &speech)
{
    const qsizetype lines = captionLines(log);
    const qsizetype words = WordErrorRate::normalisedWords(captionedWords(log)).size();
    EXPECT_GE(lines, speech.said.size() / 2) << "lines lost";
    EXPECT_LE(lines, 2 * speech.said.size()) << captionedWords(log).toStdString();
    EXPECT_GE(double(words) / double(std::max<qsizetype>(1, lines)), 4.0) << "words a line";
}

// How often the panel rewrote words it already showed. It shows its
// confirmed lines, then the pending tail; each event it received (its log
// names every one) changes what it shows. A shown word is rewritten when the
// next showing has another word at its place or no longer has it; words
// added after the last one shown are not rewrites. Confirmed lines only
// ever grow, so every rewrite is of pending words.
struct ShownRewrites
{
    int changes = 0;  // showings that differ from the one before
    int rewrites = 0; // of them, those that changed a word already shown
    int words = 0;    // words changed or taken back, over all of them
};

ShownRewrites shownRewrites(const QString &log)
{
    static const QRegularExpression event(
        QStringLiteral("LC VM received event: (segmentEmitted|unconfirmedSegmentsUpdated)\\(([^\\n]*)\\)"));
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    const auto wordsIn = [](const QString &payload) {
        QStringList words;
        for (auto it = quoted.globalMatch(payload); it.hasNext();)
            words << WordErrorRate::normalisedWords(it.next().captured(1));
        return words;
    };
    ShownRewrites counted;
    QStringList confirmed;
    QStringList shown;
    const auto show = [&](const QStringList &pending) {
        const QStringList now = confirmed + pending;
        if (now == shown)
            return;
        ++counted.changes;
        qsizetype same = 0;
        while (same < shown.size() && same < now.size() && shown[same] == now[same])
            ++same;
        if (same < shown.size()) {
            ++counted.rewrites;
            counted.words += int(shown.size() - same);
        }
        shown = now;
    };
    // The engine reports each of its states as the lines it confirmed, then
    // the pending list when that changed: a state is whole at its pending
    // list (a line just confirmed has left it).
    QStringList pending;
    for (auto it = event.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedView(1) == u"segmentEmitted") {
            confirmed << wordsIn(match.captured(2));
        } else {
            pending = wordsIn(match.captured(2));
            show(pending);
        }
    }
    show(pending);
    return counted;
}

// Waits until the caption lines carry `reference`; the rate then.
WordErrorRate waitForCaptions(ScreenProgram &program, const QString &reference)
{
    return waitForLiveWords(program, reference, captionedWords);
}

// How the live engine's passes kept up: how many, the slowest, and how far
// into the stream the last one heard.
QString passesOf(const QString &log)
{
    static const QRegularExpression pass(QStringLiteral("decoded the window [\\d.]+–([\\d.]+) s in ([\\d.]+) s"));
    int count = 0;
    double slowest = 0;
    QString heardTo = QStringLiteral("0");
    for (auto it = pass.globalMatch(log); it.hasNext();) {
        const auto match = it.next();
        ++count;
        slowest = std::max(slowest, match.captured(2).toDouble());
        heardTo = match.captured(1);
    }
    return QStringLiteral("%1 passes, the slowest %2 s, heard to %3 s").arg(count).arg(slowest).arg(heardTo);
}

// Whether the search screen of the main window finds `word` by its words.
bool searchFinds(ScreenProgram &program, const QString &word)
{
    program.press(QStringLiteral("ctrl+5"));
    if (!program.waitForLog(QStringLiteral("Selected search")))
        return false;
    program.type(word);
    // Each keystroke may publish; the last publication answers the whole word.
    const QRegularExpression published(
        QStringLiteral("Published \\d+ hits by meaning and \\d+ by words \\((\\d+) matched the words\\)"));
    return waitUntil(
        [&] {
            int hits = -1;
            for (auto it = published.globalMatch(program.log()); it.hasNext();)
                hits = it.next().captured(1).toInt();
            return hits >= 1;
        },
        20s);
}

// The longest word that was both said and captioned: the one a search of
// the saved session must find (a word the model misheard is not in it).
QString aSpokenWordCaptioned(const QString &spoken, const QString &captioned)
{
    static const QRegularExpression separators(QStringLiteral("[^a-z']+"));
    const QStringList heard = captioned.toLower().split(separators, Qt::SkipEmptyParts);
    QString longest;
    for (const QString &word : spoken.toLower().split(separators, Qt::SkipEmptyParts)) {
        if (word.size() > longest.size() && heard.contains(word))
            longest = word;
    }
    return longest;
}

const QStringList speechCategories = captionsCategories
    + QStringList{QStringLiteral("com.norrik.Corvane.SearchViewModel"), QStringLiteral("com.norrik.Corvane.LiveCaptions"),
                  QStringLiteral("com.norrik.Corvane.LiveCaptionSessionStore"),
                  // Each pass of the live engine: how far it has heard, and how fast.
                  QStringLiteral("com.norrik.Corvane.SpeechStreamTranscriber")};

} // namespace

// Speech in the real program: held-out sentences play in real time into the
// virtual microphone while the compact strip listens, and the tiny Whisper
// model's words become caption lines, a phrase a line, within half as many
// errors again as the batch engine makes on the same file. Around them what a user
// does works: the expand button gives the full panel at its size, Ctrl+F
// searches the session, Escape closes the bar. Closing the panel saves the
// session into the library, where the search screen finds a spoken word.
TEST(LiveCaptionsProgram, SpokenSentencesBecomeCaptionLinesAndTheSavedSessionIsFound)
{
    CORVANE_REQUIRE_PULSE(pulse);
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng is not installed";
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("caption_mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    const SpokenSentences speech = speakHeldOutSentences(dir, QStringLiteral("speech"), {6, 8, 84});
    ASSERT_FALSE(speech.file.isEmpty());
    const WordErrorRate batch = batchErrorRate(speech);

    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program(speechCategories);
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_TRUE(installSpeechTestStreamingModel(program));
        program.configure([](UserDefaults &defaults) {
            defaults.setValue(LiveCaptionsWindowSettings::layout, QStringLiteral("compact"));
        });
        ASSERT_TRUE(program.start());
        program.press(QStringLiteral("ctrl+shift+l"));
        const QString window = program.waitForWindow(captionsTitle);
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("loadingState → ready"), 60s));
        EXPECT_EQ(TestDisplay::geometry(window).size(), QSize(920, 88)) << "the compact strip's size";
        ASSERT_TRUE(
            waitUntil([&] { return pulse->isRecordedFrom(microphone->sourceName, QStringLiteral("Corvane")); }, 60s))
            << "the captions never opened the microphone";

        ASSERT_TRUE(pulse->playAndWait(speech.file, microphone->feedSinkName));
        const WordErrorRate wer = waitForCaptions(program, speech.text());
        std::printf("live captions (%s): %s in %lld lines, batch %s\n  %s\n  %s\n", qPrintable(scheme),
                    qPrintable(wer.summary()), qlonglong(captionLines(program.log())), qPrintable(batch.summary()),
                    qPrintable(WordErrorRate::alignment(speech.text(), captionedWords(program.log()))),
                    qPrintable(passesOf(program.log())));
        EXPECT_LE(wer.rate(), liveErrorLimit(batch))
            << WordErrorRate::alignment(speech.text(), captionedWords(program.log())).toStdString();
        expectPhrases(program.log(), speech);
        const ShownRewrites rewritten = shownRewrites(program.log());
        std::printf("live captions (%s): what the panel showed changed %d times, %d of them rewrote words "
                    "already shown (%d words)\n",
                    qPrintable(scheme), rewritten.changes, rewritten.rewrites, rewritten.words);
        program.screenshot(QStringLiteral("live-captions-program-compact-") + scheme, window);

        // Expand (the strip's second button from the right) gives the panel,
        // grown around the strip's centre, with the lines heard.
        const QPoint stripCentre = TestDisplay::geometry(window).center();
        program.click(window, {-50, 44});
        EXPECT_TRUE(waitUntil([&] { return TestDisplay::geometry(window).size() == QSize(1040, 420); }, 10s))
            << "the panel's size: " << TestDisplay::geometry(window).width() << "x"
            << TestDisplay::geometry(window).height();
        EXPECT_TRUE(waitUntil(
            [&] { return (TestDisplay::geometry(window).center() - stripCentre).manhattanLength() <= 2; }, 10s));
        program.screenshot(QStringLiteral("live-captions-program-expanded-") + scheme, window);

        // Ctrl+F searches the session for a word that was said.
        program.press(QStringLiteral("ctrl+f"), window);
        program.type(QStringLiteral("bicycle"), window);
        program.screenshot(QStringLiteral("live-captions-program-search-") + scheme, window);
        program.press(QStringLiteral("Escape"), window);
        program.screenshot(QStringLiteral("live-captions-program-searchClosed-") + scheme, window);

        // Closing saves the session; the search screen finds it by a spoken word.
        ASSERT_TRUE(program.closeWindow(window));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Persisted Live Captions session"), 30s))
            << program.log().toStdString();
        const QString word = aSpokenWordCaptioned(speech.text(), captionedWords(program.log()));
        ASSERT_FALSE(word.isEmpty()) << "no word said was captioned";
        EXPECT_TRUE(searchFinds(program, word)) << word.toStdString() << "\n" << program.log().toStdString();
        program.screenshot(QStringLiteral("live-captions-program-found-") + scheme);
        program.kill();
        const QString stored = storedWords(program.dataFolder());
        EXPECT_LE(WordErrorRate::of(speech.text(), stored).rate(), liveErrorLimit(batch))
            << WordErrorRate::alignment(speech.text(), stored).toStdString();
    }
}

// Pause and resume in the real program: what is said while paused is not
// captioned, and the segments heard after resuming follow the ones before
// on the session's time line, in the panel and in the saved session, each
// once (the engine's pending reading of a sentence changes as more of it is
// heard; the saved session keeps only the reading it confirmed).
TEST(LiveCaptionsProgram, PauseAndResumeKeepTheSegmentsInTheOrderTheyWereSaid)
{
    CORVANE_REQUIRE_PULSE(pulse);
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng is not installed";
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("caption_mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    const SpokenSentences before = speakHeldOutSentences(dir, QStringLiteral("before"), {8});
    const SpokenSentences whilePaused = speakHeldOutSentences(dir, QStringLiteral("paused"), {1});
    const SpokenSentences after = speakHeldOutSentences(dir, QStringLiteral("after"), {6});
    ASSERT_FALSE(before.file.isEmpty() || whilePaused.file.isEmpty() || after.file.isEmpty());
    WordErrorRate batch = batchErrorRate(before);
    batch += batchErrorRate(after);

    ScreenProgram program(speechCategories);
    ASSERT_TRUE(installSpeechTestStreamingModel(program));
    ASSERT_TRUE(program.start());
    program.press(QStringLiteral("ctrl+shift+l"));
    const QString window = program.waitForWindow(captionsTitle);
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("loadingState → ready"), 60s));
    ASSERT_TRUE(
        waitUntil([&] { return pulse->isRecordedFrom(microphone->sourceName, QStringLiteral("Corvane")); }, 60s));
    ASSERT_TRUE(pulse->playAndWait(before.file, microphone->feedSinkName));
    EXPECT_LE(waitForCaptions(program, before.text()).rate(), liveErrorLimit(batchErrorRate(before)))
        << WordErrorRate::alignment(before.text(), captionedWords(program.log())).toStdString();

    // The pause button (bottom bar, trailing end) stops listening.
    const QPoint pauseButton{-20, -24};
    program.click(window, pauseButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("togglePause() → pause"))) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("stop() engine.stop() returned")));
    EXPECT_TRUE(waitUntil([&] { return !pulse->isRecordedFrom(microphone->sourceName, QStringLiteral("Corvane")); },
                          10s))
        << "paused captions keep the microphone open";
    ASSERT_TRUE(pulse->playAndWait(whilePaused.file, microphone->feedSinkName));
    program.screenshot(QStringLiteral("live-captions-program-paused-light"), window);

    program.click(window, pauseButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("togglePause() → resume"))) << program.log().toStdString();
    ASSERT_TRUE(
        waitUntil([&] { return pulse->isRecordedFrom(microphone->sourceName, QStringLiteral("Corvane")); }, 60s));
    ASSERT_TRUE(pulse->playAndWait(after.file, microphone->feedSinkName));
    const QString heard = before.text() + QLatin1Char(' ') + after.text();
    EXPECT_LE(waitForCaptions(program, heard).rate(), liveErrorLimit(batch))
        << WordErrorRate::alignment(heard, captionedWords(program.log())).toStdString();
    program.screenshot(QStringLiteral("live-captions-program-resumed-light"), window);

    ASSERT_TRUE(program.closeWindow(window));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Persisted Live Captions session"), 30s))
        << program.log().toStdString();
    program.kill();
    // In the order of their times the saved segments say what was heard,
    // in the order it was said.
    const QString stored = storedWords(program.dataFolder());
    EXPECT_LE(WordErrorRate::of(heard, stored).rate(), liveErrorLimit(batch))
        << WordErrorRate::alignment(heard, stored).toStdString() << "\n"
        << program.log()
               .split(QLatin1Char('\n'))
               .filter(QRegularExpression(QStringLiteral("LC VM received event: [su]|pending segments|togglePause")))
               .join(QLatin1Char('\n'))
               .toStdString();
    ModelContainer library(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                           ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    const auto transcripts = library.mainContext().fetch<Transcript>();
    ASSERT_EQ(transcripts.size(), 1u);
    const auto segments = transcripts.front()->segments();
    for (std::size_t i = 1; i < segments.size(); ++i)
        EXPECT_GE(segments[i]->startSeconds(), segments[i - 1]->startSeconds()) << i;
}

// Recovery in the real program: a captions session is killed (SIGKILL)
// while it listens, after it captioned two spoken sentences; the next start
// saves the lines heard before the kill into the library as a captions
// transcript and drops the checkpoint.
TEST(LiveCaptionsProgram, CaptionsOfASessionKilledMidwayAreInTheLibraryAfterTheNextStart)
{
    CORVANE_REQUIRE_PULSE(pulse);
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng is not installed";
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("caption_mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    const SpokenSentences speech = speakHeldOutSentences(dir, QStringLiteral("speech"), {6, 8});
    ASSERT_FALSE(speech.file.isEmpty());
    const WordErrorRate batch = batchErrorRate(speech);

    ScreenProgram program(speechCategories);
    ASSERT_TRUE(installSpeechTestStreamingModel(program));
    ASSERT_TRUE(program.start());
    // Whole seconds, as the stored dates keep them.
    const QDateTime opened = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    program.press(QStringLiteral("ctrl+shift+l"));
    const QString window = program.waitForWindow(captionsTitle);
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("loadingState → ready"), 60s));
    ASSERT_TRUE(
        waitUntil([&] { return pulse->isRecordedFrom(microphone->sourceName, QStringLiteral("Corvane")); }, 60s));
    const QDateTime startedAt = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(pulse->playAndWait(speech.file, microphone->feedSinkName));
    const WordErrorRate heard = waitForCaptions(program, speech.text());
    EXPECT_LE(heard.rate(), liveErrorLimit(batch)) << WordErrorRate::alignment(speech.text(), captionedWords(program.log())).toStdString();

    // The session keeps a checkpoint: its first line, then one line per
    // confirmed segment. The kill comes once every line shown is in it.
    const QString recoveryFolder = program.dataFolder() + QStringLiteral("/live-captions-recovery");
    const QString captioned = captionedWords(program.log());
    const qsizetype shown = program.log().count(QStringLiteral("LC VM received event: segmentEmitted("));
    const auto checkpointLines = [&] {
        qsizetype lines = 0;
        for (const QString &name : QDir(recoveryFolder).entryList(QDir::Files)) {
            QFile file(QDir(recoveryFolder).filePath(name));
            if (file.open(QIODevice::ReadOnly))
                lines += file.readAll().count('\n');
        }
        return lines;
    };
    EXPECT_TRUE(waitUntil([&] { return checkpointLines() >= shown + 1; }, 15s))
        << checkpointLines() << " checkpoint lines for " << shown << " segments shown";
    program.kill();
    EXPECT_FALSE(program.log().contains(QStringLiteral("The captions window closed"))) << "a kill saves nothing";

    // The next start comes in a later minute than the session's, so a title
    // of the start-up's time would read differently from the session's own.
    const auto minute = [](const QDateTime &at) { return at.toSecsSinceEpoch() / 60; };
    ASSERT_TRUE(waitUntil([&] { return minute(QDateTime::currentDateTimeUtc()) > minute(startedAt); }, 70s));
    const QDateTime restarted = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Recovered the captions of an unfinished session")))
        << program.log().toStdString();
    EXPECT_TRUE(QDir(recoveryFolder).entryList(QDir::Files).isEmpty()) << "recovered, so the checkpoint goes";
    program.kill();

    ModelContainer library(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                           ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    const auto recordings = library.mainContext().fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_TRUE(recordings.front()->title().startsWith(QStringLiteral("Live Captions — ")))
        << recordings.front()->title().toStdString();
    const auto transcripts = library.mainContext().fetch<Transcript>();
    ASSERT_EQ(transcripts.size(), 1u);
    const QDateTime storedAt = transcripts.front()->createdAt();
    EXPECT_GE(storedAt, opened) << "the session's own start";
    EXPECT_LE(storedAt, startedAt) << "the session's own start";
    // The title's words as the program reads them.
    static const bool translated = installTranslations(*QCoreApplication::instance());
    ASSERT_TRUE(translated);
    EXPECT_EQ(recordings.front()->title(), LiveCaptionSessionStore::defaultTitle(storedAt));
    EXPECT_NE(recordings.front()->title(), LiveCaptionSessionStore::defaultTitle(restarted)) << "not the restart's time";
    // The lines shown before the kill, in order; the newest moment may be
    // missing (a line confirmed just before the kill may not have reached
    // the checkpoint yet).
    const QString stored = storedWords(program.dataFolder());
    EXPECT_LE(WordErrorRate::of(captioned, stored).rate(), 0.15)
        << "stored: " << stored.toStdString() << "\nshown: " << captioned.toStdString();
    EXPECT_LE(WordErrorRate::of(speech.text(), stored).rate(), liveErrorLimit(batch))
        << WordErrorRate::alignment(speech.text(), stored).toStdString();
}
