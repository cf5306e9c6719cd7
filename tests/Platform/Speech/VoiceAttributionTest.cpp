#include "support/TwoVoiceSpeech.h"

#include <gtest/gtest.h>

using namespace Corvane::Testing;

// Who the recognised words are credited to, against who said them: the
// measure the two-voice proofs hold the diarizer to.
TEST(VoiceAttribution, CountsTheMatchedWordsUnderTheSpeakerOfTheirVoice)
{
    TwoVoiceSpeech said;
    said.turns = {{0, {QStringLiteral("the budget is late")}, 0, 2},
                  {1, {QStringLiteral("paul presents today")}, 30, 32},
                  {0, {QStringLiteral("notes are open")}, 60, 62}};
    ASSERT_EQ(said.textOf(0), QStringLiteral("the budget is late notes are open"));
    struct Case
    {
        const char *name;
        std::vector<std::pair<QString, QString>> heard;
        int matched, right;
        bool separates;
    };
    const QString one = QStringLiteral("Speaker 1");
    const QString you = QStringLiteral("You");
    const std::vector<Case> cases{
        {"each turn under its voice's speaker",
         {{one, QStringLiteral("The budget is late.")}, {you, QStringLiteral("Paul presents today.")},
          {one, QStringLiteral("Notes are open.")}},
         10, 10, true},
        {"the names are the engine's: which is which does not matter",
         {{you, QStringLiteral("the budget is late")}, {one, QStringLiteral("paul presents today")},
          {you, QStringLiteral("notes are open")}},
         10, 10, true},
        {"a misread word is not counted, an extra one neither",
         {{one, QStringLiteral("the budgie is late so")}, {you, QStringLiteral("paul presents today")},
          {one, QStringLiteral("notes are open")}},
         9, 9, true},
        {"the second voice's first word on the wrong speaker",
         {{one, QStringLiteral("the budget is late paul")}, {you, QStringLiteral("presents today")},
          {one, QStringLiteral("notes are open")}},
         10, 9, true},
        {"one speaker for everything",
         {{one, QStringLiteral("the budget is late paul presents today notes are open")}}, 10, 7, false},
        {"nothing heard", {}, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VoiceAttribution credited = attributeToVoices(said, c.heard);
        EXPECT_EQ(credited.matchedWords, c.matched) << credited.summary().toStdString();
        EXPECT_EQ(credited.rightWords, c.right) << credited.summary().toStdString();
        EXPECT_EQ(credited.separatesTheVoices(), c.separates) << credited.summary().toStdString();
    }
}

// Which voice a recognised segment of the file is credited to, by where its
// middle lies: in a turn, or in the pause nearer to one.
TEST(VoiceAttribution, AMomentBelongsToTheVoiceOfTheNearestTurn)
{
    TwoVoiceSpeech said;
    said.turns = {{0, {QStringLiteral("the budget is late")}, 1, 5},
                  {1, {QStringLiteral("paul presents today")}, 7, 11},
                  {0, {QStringLiteral("notes are open")}, 13, 17}};
    const std::pair<double, int> cases[] = {
        {0.0, 0},  // before the first turn
        {3.0, 0},  // inside it
        {5.5, 0},  // in the pause, nearer the turn before
        {6.8, 1},  // in the pause, nearer the turn after
        {11.0, 1}, // the end of a turn
        {40.0, 0}, // after the last
    };
    for (const auto &[seconds, voice] : cases)
        EXPECT_EQ(said.voiceAt(seconds), voice) << seconds << " s";
}
