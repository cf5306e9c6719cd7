// The booth's live transcript stage in the real program, read from the
// screen: with the trained speech model as the streaming model, a sentence
// spoken into the microphone while a memo records puts the stage on the
// screen, and what is drawn there is the stage itself: the accent glow of
// its backdrop in the middle of the booth (absent before any word, while
// the placeholder shows), the words as ink above it, and the accent caret
// beside the last line, seen both lit and faded out as it blinks. In the
// light and the dark scheme.
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/SpokenSentences.h"
#include "support/Screens/StreamingTestModel.h"
#include "support/Screens/VoiceMemoProgramSteps.h"

#include <QColor>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

using namespace VoiceMemoProgramSteps;

struct Scheme
{
    bool dark;
    QColor background;
    QColor accent;
};

int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The booth's middle column in the 1280 × 840 window: right of the takes
// rail, left of the second rail, below the stage's header and above the
// mark bar (as the program draws it, from its screenshots).
QRect stageBand(const QImage &window)
{
    return QRect(window.width() * 26 / 100, window.height() * 30 / 100, window.width() * 48 / 100,
                 window.height() * 45 / 100);
}

// A caret: a column at most 3 wide in which at least 12 rows running are
// close to the accent, with no such run just beside it. Its top, if found.
std::optional<QPoint> findCaret(const QImage &image, const QRect &band, const QColor &accent)
{
    const auto isAccent = [&](int x, int y) { return distance(image.pixelColor(x, y), accent) < 70; };
    for (int x = band.left() + 4; x < band.right() - 4; ++x) {
        int run = 0;
        for (int y = band.top(); y < band.bottom(); ++y) {
            run = isAccent(x, y) ? run + 1 : 0;
            if (run < 12)
                continue;
            const int mid = y - run / 2;
            if (!isAccent(x - 3, mid) && !isAccent(x + 4, mid))
                return QPoint(x, y - run + 1);
        }
    }
    return std::nullopt;
}

// Pixels of `area` that stand out from `ground` as text does.
int ink(const QImage &image, const QRect &area, const QColor &ground)
{
    int found = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (distance(image.pixelColor(x, y), ground) > 180)
                ++found;
    return found;
}

// The centre of the band's glow: how far it stands from the background.
int glow(const QImage &image, const QRect &band, const QColor &background)
{
    return distance(image.pixelColor(band.center()), background);
}

void drawnStage(PulseFixture &pulse, const PulseFixture::Microphone &microphone, const SpokenSentences &speech,
                const Scheme &scheme)
{
    const QString name = scheme.dark ? QStringLiteral("dark") : QStringLiteral("light");
    ScreenProgram program(categories());
    if (scheme.dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    ASSERT_TRUE(installTrainedStreamingModel(program));
    program.revealPrivateLog();
    ASSERT_TRUE(program.start());
    startMemo(program, QStringLiteral("Stage memo"));
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Live transcript listening"), 60s)) << program.log().toStdString();

    // No words yet: the booth's placeholder, no stage and so no glow.
    const QImage before = program.screenshot(QStringLiteral("booth-stage-program-placeholder-") + name);
    ASSERT_FALSE(before.isNull());
    const QRect band = stageBand(before);
    EXPECT_LT(glow(before, band, scheme.background), 4) << "the placeholder lies on the plain background";
    EXPECT_FALSE(findCaret(before, band, scheme.accent)) << "no caret before any word";

    auto player = pulse.play(speech.file, microphone.feedSinkName);
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->waitForFinished(30000) && player->exitStatus() == QProcess::NormalExit);
    const WordErrorRate live = waitForLiveWords(program, speech.text(), confirmedLiveWords);
    std::printf("booth stage (%s): %s\n", qPrintable(name), qPrintable(live.summary()));
    ASSERT_FALSE(confirmedLiveWords(program.log()).isEmpty()) << "the stage was given no words";

    // The caret blinks (1.1 s out, 1.1 s back): over a few seconds of shots
    // it is seen lit and seen faded away, in the same place.
    std::optional<QPoint> lit;
    QImage litShot;
    bool seenFaded = false;
    for (int shot = 0; shot < 40 && !(lit && seenFaded); ++shot) {
        const QImage image = program.screenshot(QStringLiteral("booth-stage-program-") + name);
        if (const auto caret = findCaret(image, band, scheme.accent)) {
            if (!lit) {
                lit = caret;
                litShot = image;
            }
        } else if (lit) {
            seenFaded = distance(image.pixelColor(lit->x(), lit->y() + 8), scheme.accent) > 90;
        }
        spinFor(120ms);
    }
    ASSERT_TRUE(lit.has_value()) << "no caret drawn on the stage";
    EXPECT_TRUE(seenFaded) << "the caret never faded: it does not blink";
    litShot.save(QStringLiteral(CORVANE_SCREEN_ARTEFACTS_DIR "/booth-stage-program-caret-%1.png").arg(name));

    // The backdrop's glow is there now, centred in the booth's middle.
    EXPECT_GE(glow(litShot, band, scheme.background), 4) << "the stage's accent glow";
    const QColor edge = litShot.pixelColor(band.left() + 2, band.center().y());
    EXPECT_LT(distance(edge, scheme.background), distance(litShot.pixelColor(band.center()), scheme.background))
        << "the glow fades away from the middle";

    // The words: ink on the caret's line, left of it.
    const QRect line(band.left(), lit->y() - 6, lit->x() - band.left() - 2, 24);
    EXPECT_GT(ink(litShot, line, scheme.background), 150) << "the paragraph is drawn beside the caret";
    program.kill();
}

} // namespace

TEST(BoothStageProgram, TheStageIsDrawnWithItsGlowWordsAndBlinkingCaret)
{
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng is not installed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    TempDir dir;
    const SpokenSentences speech = speakSentences(dir, QStringLiteral("stage"), {6});
    ASSERT_FALSE(speech.file.isEmpty());
    for (const Scheme &scheme : {Scheme{false, QColor(QStringLiteral("#F5F1E8")), QColor(QStringLiteral("#B8862A"))},
                                 Scheme{true, QColor(QStringLiteral("#100C08")), QColor(QStringLiteral("#E8B96A"))}}) {
        SCOPED_TRACE(scheme.dark ? "dark" : "light");
        drawnStage(*pulse, *microphone, speech, scheme);
        if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped())
            return;
    }
}
