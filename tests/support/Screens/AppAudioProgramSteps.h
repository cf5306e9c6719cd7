#pragma once

// The steps an app-audio program test takes on the real `corvane`: the
// places it clicks on the source page and the capture, a desktop entry that
// makes a paplay an ordinary application for the program, and a capture of
// that one application started from Home's tile with the microphone off.
//
//   AppAudioProgramSteps::installDesktopEntry(program);
//   auto idle = AppAudioProgramSteps::playAsPodcast(*pulse, quietTone);  // listed by the page
//   ASSERT_TRUE(program.start());
//   AppAudioProgramSteps::startPodcastCapture(program);

#include "support/PulseFixture.h"
#include "support/Screens/HomeProgramSteps.h"
#include "support/Screens/ScreenProgram.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>

#include <gtest/gtest.h>

namespace Corvane::Testing::AppAudioProgramSteps {

// Window coordinates (negative: from the right and bottom edges), read off
// the screenshots of the 1280-point-wide main window: the third Home tile
// (with a speech model installed, after Voice Memo and Open Files),
// the first two cells of the grid (72-point icons from x 266, 8 points
// apart), the sidebar's first switch and its start button (20 points from
// the edges, 38 high), the stop button centred at the foot of the page; the
// page header's back button (the detail column starts after the 232-point
// sidebar) and the buttons of the question before leaving, at the bottom
// right of the alert centred on the page.
inline const QPoint appAudioTile(670, 174);
inline const QPoint allSystemAudioTile(302, 149);
inline const QPoint firstAppCell(408, 149);
inline const QPoint microphoneSwitch(-40, 85);
inline const QPoint startButton(-130, -20 - 19);
inline const QPoint stopButton(757, -20 - 19);
inline const QPoint backButton(268, 26);
inline const QPoint keepRecordingButton(757, 477);
inline const QPoint stopAndLeaveButton(887, 477);

inline const QString podcastId = QStringLiteral("org.example.Podcast");
inline const QString podcastName = QStringLiteral("Podcast");

// The log categories the steps wait on, and any more a test reads.
inline QStringList categories(const QStringList &more = {})
{
    return QStringList{QStringLiteral("com.norrik.Corvane.RecordAppPicker"),
                       QStringLiteral("com.norrik.Corvane.AppAudioFlowViewModel"),
                       QStringLiteral("com.norrik.Corvane.ApplicationAudioTap")}
    + more;
}

// The podcast player is an ordinary desktop application for the program.
inline void installDesktopEntry(ScreenProgram &program)
{
    const QString folder = program.dataHome() + QStringLiteral("/applications");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile entry(folder + QStringLiteral("/org.example.Podcast.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Podcast\nIcon=audio-x-generic\nExec=podcast\n");
}

// `file` played into the default output as the podcast player.
inline std::unique_ptr<QProcess> playAsPodcast(PulseFixture &pulse, const QString &file)
{
    return pulse.play(file, PulseFixture::defaultSink(), podcastId, podcastName);
}

// Home's App Audio tile, the podcast player (the first application listed,
// playing already) chosen, the microphone switched off (unless the capture
// records it too: the session's PulseAudio server has a microphone), and Start.
inline void startPodcastCapture(ScreenProgram &program, bool withMicrophone = false)
{
    HomeProgramSteps::waitForTiles(program);
    if (::testing::Test::HasFatalFailure())
        return;
    program.click(appAudioTile);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("loadAppAudioApps: fetched"))) << program.log().toStdString();
    program.click(firstAppCell);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("App selected: bundleID=org.example.Podcast")))
        << program.log().toStdString();
    if (!withMicrophone) {
        program.click(microphoneSwitch);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Microphone toggled: enabled=false")));
    }
    program.click(startButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("App Audio recording started"))) << program.log().toStdString();
}

} // namespace Corvane::Testing::AppAudioProgramSteps
