// Hotkey dictation on the test display, from the chord to the delivered
// text: xdotool presses the chord (through XTEST, as a keyboard would), the
// real key listeners hear it, the target is the window that was active at
// the press, and the real paste service delivers a scripted engine's text.

#include "DictationHarness.h"

#include "Corvane/Dictation/FrontmostTarget.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/Hotkeys/RealEscapeKeyMonitor.h"
#include "Integrations/Hotkeys/RealHotkeyService.h"
#include "Integrations/TextDelivery/DictationTextDelivery.h"
#include "Integrations/TextDelivery/RealPasteService.h"
#include "Models/Transcript.h"
#include "Platform/Input/X11Clipboard.h"
#include "Platform/Input/X11Display.h"
#include "Platform/Input/X11KeyInjector.h"
#include "Platform/Input/X11WindowFocus.h"
#include "Platform/Workspace/X11Connection.h"
#include "Transcription/FakeTranscriptionEngine.h"
#include "support/RunTask.h"
#include "support/TextTargetWindow.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// The umlaut takes the text beyond ASCII, so both the clipboard route and the typed route have to
// carry it through unchanged.
const QString kDictated = QStringLiteral("Dictated words, with ümlauts.");

// The pipeline's delivery step with a scripted transcript.
class DeliveringRunner final : public DictationTranscriptionRunner
{
public:
    // The request list belongs to Desktop and is held here as a plain pointer, so it has to
    // outlive every runner the coordinator makes.
    DeliveringRunner(std::shared_ptr<PasteService> paste, std::vector<DictationRequest> *requests)
        : m_paste(std::move(paste))
        , m_requests(requests)
    {
    }
    // The request is taken by value: a coroutine keeps its parameters in its own frame, so the
    // target and modes are still there after the delivery has suspended it.
    QCoro::Task<DictationOutcome> transcribeDictation(DictationRequest request) override
    {
        // Recorded before the delivery starts, so a test can read the request even when pasting
        // fails.
        m_requests->push_back(request);
        DictationTextDelivery delivery{nullptr, m_paste, Logger::make(QStringLiteral("DictationTextDelivery"))};
        // The callback may be unset. It runs before the delivery begins, because it is what moves
        // the status from transcribing to pasting.
        if (request.onDelivering)
            request.onDelivering();
        auto delivering = delivery.deliver(kDictated, request.target, request.pasteMode, request.strategy);
        DictationOutcome outcome;
        outcome.transcript = Transcript::make();
        // A failed paste comes back as a value next to the transcript. The delivery object is a
        // local of this coroutine, so it stays alive until the awaited task is done.
        outcome.pasteError = co_await std::move(delivering);
        co_return outcome;
    }

private:
    std::shared_ptr<PasteService> m_paste;
    std::vector<DictationRequest> *m_requests;
};

// Handed to both real key listeners as the question they ask at construction; it answers true
// without suspending.
QCoro::Task<bool> granted()
{
    co_return true;
}

// Blocks until xdotool exits, so the events it causes are handled by the next wait that spins the
// event loop. A missing program fails the check too, since QProcess::execute then returns a
// negative code. The ASSERT leaves this helper, not the calling test.
void xdotool(const QStringList &arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(u' ').toStdString();
}

// The coordinator refers to the status and the defaults and holds lambdas that capture this
// object. It is therefore declared last, which destroys it before everything it uses, and a
// Desktop has to stay where it was built.
struct Desktop
{
    std::vector<DictationRequest> requests;
    std::shared_ptr<RealPasteService> paste = std::make_shared<RealPasteService>([] { return qint64(5); });
    LiveDictationStatus status;
    TestUserDefaults defaults;
    TempDir dir;
    std::shared_ptr<SilentMicrophone> recorder = std::make_shared<SilentMicrophone>(dir.path());
    int takesEnded = 0;
    std::unique_ptr<HotkeyServiceCoordinator> coordinator;

    Desktop()
    {
        // The services are filled by position, so their order matters. There is no grammar lookup,
        // and accessibility is reported as not granted. The hold threshold, which DictationHarness
        // sets to 60 ms, is left at its default.
        HotkeyServiceCoordinator::Services services{
            std::make_shared<RealHotkeyService>(granted),
            std::make_shared<RealEscapeKeyMonitor>(granted),
            recorder,
            status,
            *defaults,
            [this] { return std::make_unique<DeliveringRunner>(paste, &requests); },
            [](QString) -> QCoro::Task<DictationEngineChoice> {
                // The engine only has to exist, because without one the coordinator transcribes
                // nothing; DeliveringRunner does not consult it.
                co_return DictationEngineChoice{std::make_shared<FakeTranscriptionEngine>(),
                                                QStringLiteral("local-whisper")};
            },
            {},
            [] { return false; },
            &FrontmostTarget::capture,
        };
        coordinator = std::make_unique<HotkeyServiceCoordinator>(std::move(services));
        QObject::connect(coordinator.get(), &HotkeyServiceCoordinator::takeEnded, [this] { ++takesEnded; });
    }
    // Waits for the stop, so a take under way is cancelled while the recorder, folder and request
    // list still exist. This also runs when a failed ASSERT leaves the test early.
    ~Desktop() { runTask(coordinator->stop()); }
};

// A terminal whose typed input lands in a file.
struct Terminal
{
    QProcess process;
    QString file;
    // Stays 0 when no window shows up in time. The tests assert on it, since a constructor cannot
    // use ASSERT.
    quint32 window = 0;

    explicit Terminal(const QString &path)
        : file(path)
    {
        // The dictated text has no newline, so in the terminal's normal line mode cat would not
        // receive it; -icanon passes each byte on at once, and -echo keeps the input off the
        // screen. xterm takes everything after -e as the command, so that option comes last.
        process.start(QStringLiteral("xterm"),
                      {QStringLiteral("-title"), QStringLiteral("dictation terminal"), QStringLiteral("-e"),
                       QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("stty -icanon -echo; exec cat > '%1'").arg(path)});
        const auto connection = X11Connection::open();
        DictationHarness::waitUntil(
            [&] {
                // The client list is read afresh on each poll, and the window is recognised by the
                // process id of the xterm started above, not by its title.
                for (const auto &candidate : connection->clientWindows()) {
                    if (candidate.processId == process.processId())
                        window = candidate.id;
                }
                return window != 0;
            },
            10s);
    }
    ~Terminal()
    {
        process.kill();
        // Reaps the killed process before the QProcess member is destroyed.
        process.waitForFinished(3000);
    }
    QString contents() const
    {
        QFile in(file);
        // A file that does not exist yet reads as empty, so callers can poll this before the shell
        // has opened it.
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    }
};

bool haveDesktop()
{
    // Returns a bool rather than skipping by itself, because GTEST_SKIP only leaves the function
    // it stands in.
    return X11Display::isDisplayAvailable() && X11KeyInjector::isAvailable();
}

} // namespace

// Hold and toggle deliver into the field that had the focus at the press,
// even though another window is in front by the time the text is ready; the
// user's clipboard is theirs again afterwards. Escape and a chord broken by
// another key deliver nothing.
TEST(DictationEndToEnd, DeliversIntoTheWindowOfThePressAndLeavesTheClipboardAsItWas)
{
    if (!haveDesktop())
        GTEST_SKIP() << "no desktop session on the display";
    struct Case
    {
        const char *name;
        bool toggle;
        const char *interruption; // nullptr, "Escape" or "e"
    };
    const Case cases[] = {
        {"hold", false, nullptr},
        {"toggle", true, nullptr},
        {"escape", false, "Escape"},
        {"broken chord", false, "e"},
    };
    TempDir dir;
    // One terminal serves all four cases, so the check after the loop covers every one of them.
    Terminal terminal(dir.filePath(QStringLiteral("elsewhere.txt")));
    ASSERT_NE(terminal.window, 0u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new Desktop per case starts the requests and the count of ended takes from zero.
        Desktop desktop;
        desktop.defaults->setValue(DictationSettings::activationMode,
                                   c.toggle ? QStringLiteral("toggle") : QStringLiteral("pushToTalk"));
        TextTargetWindow target(QStringLiteral("dictation target"));
        // The target has to be active before the keydown, since the window is captured at the
        // press.
        ASSERT_TRUE(X11WindowFocus::activate(target.window(), 3s));
        // Something of the user's on the clipboard, from another client.
        auto previous = ClipboardContents::plainText(QStringLiteral("the user's own clipboard"));
        // X11 stores no clipboard contents: the owning client answers each request. The offer
        // therefore has to stay alive while the paste service reads what it will later put back.
        auto usersClipboard = std::make_unique<X11ClipboardOffer>(previous);

        runTask(desktop.coordinator->start());
        ASSERT_TRUE(desktop.coordinator->isHotkeyInstalled());
        // The keys stay down after xdotool exits, which is what holds the chord until the matching
        // keyup.
        xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+super+d")});
        // Letting go before the recorder runs would count as a tap and record nothing.
        ASSERT_TRUE(DictationHarness::waitUntil([&] { return desktop.recorder->running; }, 5s));
        if (c.toggle)
            xdotool({QStringLiteral("keyup"), QStringLiteral("d"), QStringLiteral("ctrl+alt+super")});
        // The user moves on to another window before the take ends.
        ASSERT_TRUE(X11WindowFocus::activate(terminal.window, 3s));
        // The hold cases still have the chord down here, so "e" arrives as a foreign key within
        // it.
        if (c.interruption)
            xdotool({QStringLiteral("key"), QString::fromLatin1(c.interruption)});
        // In toggle mode the second chord ends the take. In hold mode the release does, and after
        // an interruption it merely lets the keys up again.
        if (c.toggle)
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+d")});
        else
            xdotool({QStringLiteral("keyup"), QStringLiteral("d"), QStringLiteral("ctrl+alt+super")});
        ASSERT_TRUE(DictationHarness::waitUntil([&] { return desktop.takesEnded == 1; }, 15s));

        if (c.interruption) {
            EXPECT_TRUE(desktop.requests.empty());
            EXPECT_EQ(desktop.status.currentState(), DictationState::idle());
            // The recorder did write a file: at(0) would throw if the take had left none, so this
            // tells a deleted recording from one that was not made.
            EXPECT_FALSE(QFile::exists(desktop.recorder->files.at(0))) << "a cancelled take leaves no audio";
            EXPECT_EQ(target.text(), QString());
        } else {
            EXPECT_EQ(target.waitForText(kDictated, 5s), kDictated);
            EXPECT_EQ(target.text(QStringLiteral("second")), QString());
            EXPECT_EQ(desktop.status.currentState().kind, DictationState::Kind::completed);
            // The terminal was activated during the take, so the target is in front again only
            // because the delivery brought it there.
            EXPECT_EQ(X11WindowFocus::activeWindow(), target.window());
        }
        const ClipboardContents now = X11Clipboard::snapshot(2s);
        // A clipboard offers the same content under several targets; the UTF-8 one is compared.
        // The cancelled cases are checked as well, where the clipboard should not have changed at
        // all.
        const auto text = std::find_if(now.entries.begin(), now.entries.end(),
                                       [](const auto &entry) { return entry.target == QLatin1String("UTF8_STRING"); });
        ASSERT_NE(text, now.entries.end());
        EXPECT_EQ(text->data, QByteArray("the user's own clipboard"));
        target.kill();
    }
    EXPECT_FALSE(terminal.contents().contains(kDictated)) << "nothing went to the window in front at delivery";
}

// A terminal that pastes nothing from the clipboard gets the text typed.
TEST(DictationEndToEnd, TypesIntoATerminal)
{
    if (!haveDesktop())
        GTEST_SKIP() << "no desktop session on the display";
    TempDir dir;
    Terminal terminal(dir.filePath(QStringLiteral("typed.txt")));
    ASSERT_NE(terminal.window, 0u);
    ASSERT_TRUE(X11WindowFocus::activate(terminal.window, 3s));
    Desktop desktop;
    runTask(desktop.coordinator->start());
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+super+d")});
    ASSERT_TRUE(DictationHarness::waitUntil([&] { return desktop.recorder->running; }, 5s));
    xdotool({QStringLiteral("keyup"), QStringLiteral("d"), QStringLiteral("ctrl+alt+super")});
    ASSERT_TRUE(DictationHarness::waitUntil([&] { return desktop.takesEnded == 1; }, 15s));
    ASSERT_EQ(desktop.requests.size(), 1u);
    EXPECT_EQ(desktop.requests[0].target.applicationID, QStringLiteral("xterm"));
    // No paste mode is stored in these defaults, so typing follows from the target being an xterm.
    EXPECT_EQ(desktop.requests[0].pasteMode, PasteMode::characterByCharacter);
    // The listener only listens: the chord itself reached the terminal too.
    EXPECT_TRUE(DictationHarness::waitUntil([&] { return terminal.contents().endsWith(kDictated); }, 5s))
        << terminal.contents().toStdString();
}
