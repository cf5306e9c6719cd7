// Two people taking turns in a file opened with the real program: the real
// tiny model writes their words, the on-device diarizer separates
// their voices, and the transcript page shows each turn as a paragraph under
// its own speaker. The page's paragraphs are read back from its log (their
// speakers and words revealed) and checked against who said what.
#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/ShownParagraphs.h"
#include "support/Screens/StoredWords.h"
#include "support/TempDir.h"
#include "support/SpeechTestModel.h"
#include "support/TwoVoiceSpeech.h"
#include "support/WordErrorRate.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The longest word the library holds, for finding the transcript by search.
QString aStoredWord(const QString &dataFolder)
{
    QString longest;
    for (const QString &word : WordErrorRate::normalisedWords(storedWords(dataFolder)))
        if (word.size() > longest.size())
            longest = word;
    return longest;
}

} // namespace

TEST(TwoVoicesProgram, AnOpenedFileOfTwoVoicesShowsEachTurnUnderItsSpeaker)
{
    TempDir files;
    const TwoVoiceSpeech speech = speakTwoVoices(files.filePath(QStringLiteral("Planning call.wav")));
    ASSERT_FALSE(speech.file.isEmpty());

    ScreenProgram program({QStringLiteral("com.norrik.Corvane.AudioDropTarget"),
                           QStringLiteral("com.norrik.Corvane.SearchViewModel"),
                           QStringLiteral("com.norrik.Corvane.TranscriptReading")});
    ASSERT_TRUE(program.installRealSpeechModel());
    program.revealPrivateLog();
    ASSERT_TRUE(program.start({speech.file}));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("is transcribed"), std::chrono::seconds(180)))
        << program.log().right(4000).toStdString();

    // Its page, opened from the search screen's first hit.
    const QString word = aStoredWord(program.dataFolder());
    ASSERT_FALSE(word.isEmpty()) << "nothing was stored";
    program.press(QStringLiteral("ctrl+5"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected search")));
    program.type(word);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Published ")));
    program.click(QPoint(700, 150)); // the first hit's row
    ASSERT_TRUE(program.waitForLog(QStringLiteral(" blocks from "))) << program.log().right(4000).toStdString();
    // The paragraphs' lines follow the one that says the page was built.
    waitUntil([&] { return shownParagraphs(program.log()).size() >= speech.turns.size(); }, std::chrono::seconds(5));
    program.screenshot(QStringLiteral("two-voices-program-transcript-light"));

    const std::vector<ShownParagraph> shown = shownParagraphs(program.log());
    QStringList page;
    std::vector<std::pair<QString, QString>> heard;
    for (const ShownParagraph &paragraph : shown) {
        page << paragraph.speaker + QStringLiteral(": ") + paragraph.text;
        heard.emplace_back(paragraph.speaker, paragraph.text);
    }
    QStringList shownText;
    for (const auto &[speaker, text] : heard)
        shownText << text;
    const WordErrorRate wer = WordErrorRate::of(speech.text(), shownText.join(u' '));
    const VoiceAttribution credited = attributeToVoices(speech, heard);
    std::printf("the page:\n%s\n%s; %s\n", qPrintable(page.join(u'\n')), qPrintable(wer.summary()),
                qPrintable(credited.summary()));
    EXPECT_LE(wer.rate(), kTwoVoicesErrorLimit)
        << WordErrorRate::alignment(speech.text(), shownText.join(u' ')).toStdString();
    // One paragraph per turn, the speakers alternating as the voices did.
    ASSERT_EQ(shown.size(), speech.turns.size()) << page.join(u'\n').toStdString();
    for (std::size_t turn = 0; turn < shown.size(); ++turn) {
        SCOPED_TRACE(turn);
        EXPECT_FALSE(shown[turn].speaker.isEmpty());
        if (turn > 0) {
            EXPECT_NE(shown[turn].speaker.toStdString(), shown[turn - 1].speaker.toStdString());
        }
        if (turn > 1) {
            EXPECT_EQ(shown[turn].speaker.toStdString(), shown[turn - 2].speaker.toStdString());
        }
    }
    EXPECT_TRUE(credited.separatesTheVoices()) << credited.summary().toStdString();
    EXPECT_GE(credited.share(), 0.9) << credited.summary().toStdString();
}
