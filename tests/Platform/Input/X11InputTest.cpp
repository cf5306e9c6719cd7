// The X11 keyboard and clipboard against the test display: xdotool presses
// keys as a user would (through XTEST), a Qt window with text fields is the
// receiving application.

#include "Integrations/Hotkeys/EscapeKeyMonitorError.h"
#include "Integrations/Hotkeys/HotkeyError.h"
#include "Integrations/Hotkeys/RealEscapeKeyMonitor.h"
#include "Integrations/Hotkeys/RealHotkeyService.h"
#include "Platform/Input/X11Clipboard.h"
#include "Platform/Input/X11Display.h"
#include "Platform/Input/X11KeyInjector.h"
#include "Platform/Input/X11KeyTap.h"
#include "Platform/Input/X11WindowFocus.h"
#include "support/RunTask.h"
#include "support/TextTargetWindow.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

bool haveDisplay()
{
    return X11Display::isDisplayAvailable() && X11KeyInjector::isAvailable();
}

void xdotool(const QStringList &arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(u' ').toStdString();
}

void settle(std::chrono::milliseconds time = 300ms)
{
    Corvane::Testing::spinFor(time);
}

// Every event read from a channel within a short time.
template<typename T>
std::vector<T> drain(const AsyncChannel<T> &channel)
{
    settle();
    std::vector<T> events;
    while (auto event = channel.tryReceive())
        events.push_back(*event);
    return events;
}

QCoro::Task<bool> granted()
{
    co_return true;
}
QCoro::Task<bool> refused()
{
    co_return false;
}

} // namespace

TEST(X11KeyTap, HearsEveryKeyWithItsUnshiftedKeysymAndTheHeldModifiers)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no X11 display";
    X11KeyTap tap;
    std::vector<X11KeyEvent> events;
    QObject::connect(&tap, &X11KeyTap::keyEvent, [&](const X11KeyEvent &event) { events.push_back(event); });
    tap.start();
    tap.start(); // a second start changes nothing
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+d")});
    settle();
    tap.stop();
    xdotool({QStringLiteral("key"), QStringLiteral("x")});
    settle();

    const auto d = std::find_if(events.begin(), events.end(),
                                [](const auto &e) { return e.isPress && e.keysym == 0x64; });
    ASSERT_NE(d, events.end());
    EXPECT_EQ(d->modifiersAfter & (0x4 | 0x8 | 0x40), 0x4 | 0x8 | 0x40);
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const auto &e) { return e.keysym == 0x78; }))
        << "nothing is heard after stop()";
}

TEST(RealHotkeyService, ReportsHoldReleaseAndABrokenChordThroughTheSameStream)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no X11 display";
    RealHotkeyService service(granted);
    const auto events = service.events();
    runTask(service.start(KeystrokeChord::defaultHotkey()));
    EXPECT_THROW(runTask(service.start(KeystrokeChord::defaultHotkey())), HotkeyError);

    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+super+d")});
    settle();
    xdotool({QStringLiteral("keyup"), QStringLiteral("d")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt+super")});
    auto seen = drain(events);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, HotkeyEvent::Type::pressed);
    EXPECT_EQ(seen[1].type, HotkeyEvent::Type::released);
    EXPECT_EQ(seen[1].chord, KeystrokeChord::defaultHotkey());

    // Another key while the chord is held ends the hold: cancelled, and no
    // release follows.
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+super+d")});
    xdotool({QStringLiteral("key"), QStringLiteral("e")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("d")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt+super")});
    seen = drain(events);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, HotkeyEvent::Type::pressed);
    EXPECT_EQ(seen[1], HotkeyEvent::cancelled(HotkeyEvent::Reason::chordBroken));

    // Stopped: nothing; started again: the same stream reports again.
    runTask(service.stop());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+d")});
    EXPECT_TRUE(drain(events).empty());
    runTask(service.start(KeystrokeChord::defaultHotkey()));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+d")});
    EXPECT_EQ(drain(events).size(), 2u);
    runTask(service.stop());
}

TEST(RealHotkeyService, RefusesWithoutInputMonitoringAndInstallsNothing)
{
    RealHotkeyService hotkey(refused);
    try {
        runTask(hotkey.start(KeystrokeChord::defaultHotkey()));
        FAIL() << "started without input monitoring";
    } catch (const HotkeyError &error) {
        EXPECT_EQ(error.code(), HotkeyError::Code::inputMonitoringNotGranted);
    }
    RealEscapeKeyMonitor escape(refused);
    EXPECT_THROW(runTask(escape.start()), EscapeKeyMonitorError);
}

TEST(RealEscapeKeyMonitor, ReportsEscapeWithOrWithoutModifiers)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no X11 display";
    RealEscapeKeyMonitor monitor(granted);
    const auto presses = monitor.events();
    runTask(monitor.start());
    runTask(monitor.start());
    xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("shift+Escape"), QStringLiteral("a")});
    EXPECT_EQ(drain(presses).size(), 2u);
    runTask(monitor.stop());
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(drain(presses).empty());
}

TEST(X11KeyInjector, TypesAnyCharacterIntoTheFocusedField)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no X11 display";
    TextTargetWindow target(QStringLiteral("injector target"));
    ASSERT_TRUE(X11WindowFocus::activate(target.window(), 3s));
    EXPECT_EQ(X11WindowFocus::activeWindow(), target.window());
    EXPECT_EQ(X11WindowFocus::windowPid(target.window()), target.pid());
    // Letters on the keyboard, shifted ones, and characters no key has.
    const QString text = QStringLiteral("Hello, wörld — 5€ ✓ 😀");
    X11KeyInjector::typeText(text, 10ms);
    EXPECT_EQ(target.waitForText(text, 5s), text);
    // The borrowed keys are blank again.
    X11Display connection;
    const auto map = connection.keyboardMap();
    EXPECT_FALSE(map.find(X11KeyInjector::keysymForCodePoint(U'€')));
}

TEST(X11Clipboard, OffersWhatItWasGivenAndSnapshotsItBack)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no X11 display";
    ClipboardContents contents;
    contents.entries = {{QStringLiteral("text/html"), QStringLiteral("text/html"), 8, QByteArray("<b>bold</b>")},
                        {QStringLiteral("UTF8_STRING"), QStringLiteral("UTF8_STRING"), 8, QByteArray("bold")},
                        {QStringLiteral("image/png"), QStringLiteral("image/png"), 8, QByteArray(300000, '\x7f')}};
    {
        X11ClipboardOffer offer(contents);
        const ClipboardContents read = X11Clipboard::snapshot(2s);
        EXPECT_EQ(read, contents);
        EXPECT_TRUE(offer.waitForFetch(10ms));
        EXPECT_FALSE(offer.lostOwnership());

        // Another owner takes over: the first offer notices.
        X11ClipboardOffer second(ClipboardContents::plainText(QStringLiteral("later")));
        settle(100ms);
        EXPECT_TRUE(offer.lostOwnership());
    }
    // Given up by its last owner, the clipboard is empty.
    EXPECT_TRUE(X11Clipboard::snapshot(2s).isEmpty());
}

// A property reads back as the bytes that were stored, whatever its item
// size: nothing of the reply's memory past its value (which a clipboard
// target list of 32-bit atoms or a window number would otherwise pick up).
TEST(X11Display, AWindowPropertyReadsBackAsExactlyItsBytes)
{
    if (!X11Display::isDisplayAvailable())
        GTEST_SKIP() << "no X11 display";
    X11Display display;
    const uint32_t window = display.createHelperWindow(0);
    const uint32_t property = display.atom("CORVANE_TEST_PROPERTY");
    const uint32_t numbers[] = {0x11223344u, 7u, 0xfffffffeu};
    const uint16_t halves[] = {1, 0xabcd, 3, 4};
    struct Case
    {
        uint8_t format;
        QByteArray bytes;
    };
    for (const Case &c : {Case{8, QByteArray("some text")},
                          Case{16, QByteArray(reinterpret_cast<const char *>(halves), sizeof halves)},
                          Case{32, QByteArray(reinterpret_cast<const char *>(numbers), sizeof numbers)}}) {
        SCOPED_TRACE(int(c.format));
        xcb_change_property(display.raw(), XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_CARDINAL, c.format,
                            uint32_t(c.bytes.size()) / (c.format / 8), c.bytes.constData());
        display.sync();
        const auto read = display.property(window, property);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->type, uint32_t(XCB_ATOM_CARDINAL));
        EXPECT_EQ(read->format, c.format);
        EXPECT_EQ(read->data.toHex().toStdString(), c.bytes.toHex().toStdString());
    }
    // A single number is the first of the list.
    EXPECT_EQ(display.cardinalProperty(window, "CORVANE_TEST_PROPERTY", XCB_ATOM_CARDINAL), numbers[0]);
    xcb_destroy_window(display.raw(), window);
    display.flush();
}
