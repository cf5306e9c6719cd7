#pragma once

// The steps every voice-memo program test takes on the real `corvane`: the
// places it clicks (Home's record button, the booth's Pause and Finish), a
// memo opened, named and started, a spoken memo recorded with a marker, a
// second take and a note (quitting and reading the library are in
// RecordingProgramSteps.h).
//
//   ScreenProgram program(VoiceMemoProgramSteps::categories());
//   ASSERT_TRUE(program.start());
//   VoiceMemoProgramSteps::startMemo(program, "Budget memo");
//   if (HasFatalFailure()) return;
//   program.click(VoiceMemoProgramSteps::finishButton);

#include "support/PulseFixture.h"
#include "support/TestDisplay.h"
#include "support/Screens/RecordingProgramSteps.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

namespace Corvane::Testing::VoiceMemoProgramSteps {

using namespace std::chrono_literals;

// Home's record button (see HomeProgramTest.cpp).
inline const QPoint recordButton(-22 - 10 - 40, 52 + 6 + 28);
// The booth's two buttons at the bottom of its 260-point right rail
// (16-point margins, 8 apart): Pause (or Resume), then Finish.
inline const QPoint pauseButton(-16 - 110 - 8 - 55, -16 - 18);
inline const QPoint finishButton(-16 - 55, -16 - 18);
// The ready screen's Play: the first button of the playback bar, in the
// 640-point column centred on the page (after the 232-point sidebar, in the
// 1280-point-wide window), the bar in the middle of the page's height under
// its 54-point header.
inline QPoint readyPlayButton(const ScreenProgram &program)
{
    const int height = TestDisplay::geometry(program.mainWindow()).height();
    return QPoint(232 + (1048 - 640) / 2 + 30, 54 + (height - 54) / 2 + 1);
}

// The log categories the steps wait on, and any more a test reads.
inline QStringList categories(const QStringList &more = {})
{
    return QStringList{QStringLiteral("com.norrik.Corvane.Home"),
                       QStringLiteral("com.norrik.Corvane.VoiceMemoFlowViewModel")}
    + more;
}

// Home's record button opens the memo page; `title` is typed into its
// title field (which has the keyboard).
inline void openNewMemo(ScreenProgram &program, const QString &title = QString())
{
    program.click(recordButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Opening the voice-memo page")));
    if (!title.isEmpty())
        program.type(title);
}

// Start, the action after the title field, from the keyboard; waits until
// the memo records.
inline void pressStart(ScreenProgram &program)
{
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording started"))) << program.log().toStdString();
}

// The two above: a new memo named `title`, recording.
inline void startMemo(ScreenProgram &program, const QString &title = QString())
{
    openNewMemo(program, title);
    if (::testing::Test::HasFatalFailure())
        return;
    pressStart(program);
}

// Finish in the booth; waits for the ready screen.
inline void finishMemo(ScreenProgram &program)
{
    program.click(finishButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording finished"))) << program.log().toStdString();
}

// A memo named `title` started, with `speech` played into the microphone
// while a marker, a second take and a note ("call the printer") are made.
inline void recordAMemo(ScreenProgram &program, PulseFixture &pulse, const PulseFixture::Microphone &microphone,
                        const QString &speech, const QString &title)
{
    startMemo(program, title);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice Memo stored as pending from its start")));
    auto player = pulse.play(speech, microphone.feedSinkName);
    ASSERT_NE(player, nullptr);
    program.press(QStringLiteral("ctrl+m"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Marker dropped at")));
    program.press(QStringLiteral("ctrl+t"));
    program.press(QStringLiteral("ctrl+n"));
    program.type(QStringLiteral("call the printer"));
    program.press(QStringLiteral("ctrl+Return"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Note attached at")));
    ASSERT_TRUE(player->waitForFinished(30000));
}

// What every recording's program test shares.
using RecordingProgramSteps::openLibrary;
using RecordingProgramSteps::probedSeconds;
using RecordingProgramSteps::quitProgram;
using RecordingProgramSteps::readStoredRecording;
using RecordingProgramSteps::StoredRecording;

} // namespace Corvane::Testing::VoiceMemoProgramSteps
