// The global shortcuts over scripted hotkey services: each shortcut with an
// action listens for its chord in force (stored, else its default), a press
// runs the action and nothing else does, a chord stored later is listened
// for at once, and a listener that cannot be installed leaves the others
// working and says why in the log.
#include "Corvane/Shell/GlobalShortcutListener.h"
#include "Integrations/Hotkeys/FakeHotkeyService.h"
#include "Integrations/Hotkeys/GlobalShortcutSettings.h"
#include "Integrations/Hotkeys/HotkeyError.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TestUserDefaults.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

struct Fixture
{
    // Services in the order the listener asks for them (its map's order:
    // recording, quick dictate, captions).
    std::vector<std::shared_ptr<FakeHotkeyService>> services;
    std::exception_ptr failFirst;
    TestUserDefaults defaults;
    std::map<GlobalShortcut, int> runs;

    std::unique_ptr<GlobalShortcutListener> make(std::vector<GlobalShortcut> withActions)
    {
        GlobalShortcutListener::Actions actions;
        for (GlobalShortcut shortcut : withActions)
            actions[shortcut] = [this, shortcut] { ++runs[shortcut]; };
        return std::make_unique<GlobalShortcutListener>(
            *defaults,
            [this] {
                services.push_back(std::make_shared<FakeHotkeyService>(services.empty() ? failFirst : nullptr));
                return services.back();
            },
            std::move(actions));
    }
};

KeystrokeChord chordOf(const char *text)
{
    return *KeystrokeChord::fromStorageString(QString::fromLatin1(text));
}

} // namespace

TEST(GlobalShortcutListener, EachShortcutWithAnActionHearsItsChordAndRunsOnThePress)
{
    Fixture f;
    f.defaults->setValue(GlobalShortcutSettings::liveCaptions, QStringLiteral("control,option,c"));
    auto listener = f.make({GlobalShortcut::startStopRecording, GlobalShortcut::liveCaptions});
    runTask(listener->start());
    ASSERT_EQ(f.services.size(), 2u) << "quick dictate has no action: no listener";
    const auto &recording = f.services.at(0);
    const auto &captions = f.services.at(1);
    EXPECT_EQ(recording->activeChord(), chordOf("shift,command,r"));
    EXPECT_EQ(captions->activeChord(), chordOf("control,option,c"));
    EXPECT_TRUE(listener->isListening(GlobalShortcut::startStopRecording));
    EXPECT_FALSE(listener->isListening(GlobalShortcut::quickDictate));

    captions->emit(HotkeyEvent::pressed(chordOf("control,option,c"), QDateTime::currentDateTimeUtc()));
    captions->emit(HotkeyEvent::released(chordOf("control,option,c"), QDateTime::currentDateTimeUtc()));
    captions->emit(HotkeyEvent::cancelled(HotkeyEvent::Reason::chordBroken));
    ASSERT_TRUE(waitUntil([&] { return f.runs[GlobalShortcut::liveCaptions] == 1; }));
    recording->emit(HotkeyEvent::pressed(chordOf("shift,command,r"), QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(waitUntil([&] { return f.runs[GlobalShortcut::startStopRecording] == 1; }));
    spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(f.runs[GlobalShortcut::liveCaptions], 1) << "releases and broken chords run nothing";
}

TEST(GlobalShortcutListener, AChordStoredLaterIsHeardAtOnceAndAnUnusableOneGivesTheDefault)
{
    Fixture f;
    auto listener = f.make({GlobalShortcut::quickDictate});
    runTask(listener->start());
    const auto &service = f.services.at(0);
    EXPECT_EQ(service->activeChord(), chordOf("control,option,command,period"));

    struct Case
    {
        const char *stored;
        const char *heard;
    };
    const Case cases[] = {
        {"control,shift,space", "control,shift,space"},
        {"shift,q", "control,option,command,period"}, // would take a capital Q away from typing
        {"not a chord", "control,option,command,period"},
        {"option,f5", "option,f5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        f.defaults->setValue(GlobalShortcutSettings::quickDictate, QString::fromLatin1(c.stored));
        ASSERT_TRUE(waitUntil([&] { return service->activeChord() == chordOf(c.heard); }));
        EXPECT_EQ(listener->activeChord(GlobalShortcut::quickDictate), chordOf(c.heard));
        EXPECT_TRUE(listener->isListening(GlobalShortcut::quickDictate));
    }
    service->emit(HotkeyEvent::pressed(chordOf("option,f5"), QDateTime::currentDateTimeUtc()));
    EXPECT_TRUE(waitUntil([&] { return f.runs[GlobalShortcut::quickDictate] == 1; }));
}

TEST(GlobalShortcutListener, AListenerThatCannotBeInstalledLeavesTheOthersWorking)
{
    Fixture f;
    f.failFirst = std::make_exception_ptr(HotkeyError::inputMonitoringNotGranted());
    LogCapture log;
    auto listener = f.make({GlobalShortcut::startStopRecording, GlobalShortcut::quickDictate});
    runTask(listener->start());
    EXPECT_FALSE(listener->isListening(GlobalShortcut::startStopRecording));
    EXPECT_TRUE(listener->isListening(GlobalShortcut::quickDictate));
    EXPECT_TRUE(log.contains(QStringLiteral("The startStopRecording shortcut Shift+Super+R cannot be heard")))
        << log.lines().join(u'\n').toStdString();
    f.services.at(1)->emit(HotkeyEvent::pressed(chordOf("control,option,command,period"), {}));
    EXPECT_TRUE(waitUntil([&] { return f.runs[GlobalShortcut::quickDictate] == 1; }));
}
