#pragma once

// The real `corvane` on the test display for a screen's program test: a
// library of its own (seeded by the test before the start), onboarding done,
// the log categories the test reads switched to debug, then keys and text
// typed into its main window through XTEST as a keyboard would, and
// screenshots saved once the window is drawn.
//
//   ScreenProgram program({QStringLiteral("com.norrik.Corvane.SearchViewModel")});
//   program.seed([](ModelContext &context) { addTranscript(context, "Standup", {"…"}); });
//   ASSERT_TRUE(program.start());
//   program.press("ctrl+5");
//   ASSERT_TRUE(program.waitForLog("Selected search"));
//   program.type("budget");
//   program.screenshot("search-program-light");
//
// Other windows of the program (an auxiliary window, the settings window) are
// found by title with waitForWindow() and shot with screenshot(name, window);
// preferDarkScheme() before start() answers the desktop's settings portal
// with "prefer dark", so the program draws its dark scheme.
//
// Fails the test (from start()) without a display or session bus. The
// program runs with its stall watchdog on: every time its GUI thread was
// blocked is printed when the kit goes, and a test fails on them by
// asserting on stalls().

#include "support/CorvaneProcess.h"
#include "support/TempDir.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace Corvane {
class ModelContext;
class UserDefaults;
} // namespace Corvane

namespace Corvane::Testing {

class ScreenProgram
{
public:
    // `debugCategories`: log categories (as "com.norrik.Corvane.<Category>")
    // whose debug lines the test waits for.
    explicit ScreenProgram(QStringList debugCategories = {});
    ~ScreenProgram();

    // The program it starts: this build's `corvane`, or the one
    // CORVANE_TEST_PROGRAM names (another build of it, such as a sanitized
    // one, driven by this build's tests).
    static QString program();

    // Writes records into the program's library before it starts.
    void seed(const std::function<void(ModelContext &)> &write);
    // The whisper test model on disk and in the library as the installed
    // default ("tiny.en"); false (with a failed expectation) when it could not
    // be made. Call before start().
    [[nodiscard]] bool installTestSpeechModel();
    // The same with the real tiny English model (support/SpeechTestModel.h),
    // for proofs that check what was recognised.
    [[nodiscard]] bool installRealSpeechModel();
    // Writes settings before it starts (onboarding is done already).
    void configure(const std::function<void(UserDefaults &)> &write);
    // Its log writes private values (such as recognised words) as they are,
    // for proofs that read them from the log. Call before start().
    void revealPrivateLog();
    // Starts the program and waits until its main window is on the screen
    // and drawn; false (with the log in a failed expectation) when none
    // appears.
    [[nodiscard]] bool start(const QStringList &arguments = {});

    // A second launch while the program runs, as the desktop makes one to
    // open a link: it hands `arguments` to the running program and exits.
    CorvaneProcess::Finished launchAgain(const QStringList &arguments);

    // Ends the program at once, as a crash or `kill -9` would (no shutdown
    // work runs); start() then launches it again over the same folders.
    void kill();
    // Sends SIGTERM, as the end of a session does, and waits until the
    // program has ended and log() holds all it wrote; false when it still
    // runs after `timeout`. start() then launches it again.
    [[nodiscard]] bool terminate(std::chrono::milliseconds timeout);
    // Waits until the program has ended by itself and log() holds all it
    // wrote: its last lines may still be on the way when its process is gone.
    // False when it still runs after `timeout`.
    [[nodiscard]] bool waitForExit(std::chrono::milliseconds timeout);

    // Answers the program's colour-scheme question with "prefer dark" (the
    // desktop settings portal on the session bus); false when another portal
    // holds the name. Call before start().
    [[nodiscard]] bool preferDarkScheme();

    QString mainWindow() const { return m_window; }
    // The program's data folder (its library, its speech models under "Models").
    QString dataFolder() const;
    // The program's XDG data folder (XDG_DATA_HOME), there before start():
    // what it reads as the user's own data, e.g. "applications".
    QString dataHome() const;
    // The program's settings folder (XDG_CONFIG_HOME), there before start().
    QString configFolder() const;
    qint64 processId() const;
    // A mapped window of the program whose title matches `titlePattern` (a
    // regular expression); empty when none appears in time.
    QString waitForWindow(const QString &titlePattern, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Opens the settings window as a user does (Ctrl+, in the main window)
    // and returns it once it has drawn its first frame; empty when none
    // appears. It opens at the pane AppSettings::settingsLastCategory
    // names, so configure() that first.
    QString openSettings();
    // Closes `window` as a user does from its title bar (the window manager's
    // Alt+F4) and waits until it is gone from the screen; false when it stays.
    [[nodiscard]] bool closeWindow(const QString &window);
    // A click at `at` (window coordinates) in `window`; negative coordinates
    // count from its right and bottom edges.
    void click(const QString &window, QPoint at, Qt::MouseButton button = Qt::LeftButton);
    // A drag with the left button held from `from` to `to` (window
    // coordinates) in `window`, moved in small steps as a hand moves, so a
    // list takes it as the user's drag.
    void drag(const QString &window, QPoint from, QPoint to);
    // xdotool key names ("ctrl+5", "Return").
    void press(const QString &keys);
    // The same in the main window.
    void click(QPoint point, Qt::MouseButton button = Qt::LeftButton);
    void type(const QString &text);
    // The same into another window of the program (an editor that took the
    // keyboard when it opened), made the active window first when it is not;
    // the main window is left alone.
    void press(const QString &keys, const QString &window);
    void type(const QString &text, const QString &window);
    // Items (by object name) whose first frame on the screen the program is
    // to log, in the main window and in every window it opens;
    // waitForShown() waits for that frame. Call before start(); the names
    // add up.
    void markFirstFrames(const QStringList &objectNames);
    // Waits until a window of the program has put a frame on the screen in
    // which the item marked so is visible: laid out where a click finds it. False,
    // with the log in a failed expectation, after `timeout`.
    bool waitForShown(const QString &objectName, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // The same, then where the item stood in its window in that frame (the
    // last time it was shown anew): a click on it finds it wherever the page
    // put it. An empty rectangle, with a failed expectation, when it never
    // showed.
    QRect placeOf(const QString &objectName, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // A click in the middle of the item marked so, `offset` away from there,
    // in the main window.
    void clickOn(const QString &objectName, Qt::MouseButton button = Qt::LeftButton, QPoint offset = {});
    // Everything the program wrote to its error channel so far.
    QString log();
    bool waitForLog(const QString &text, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The same until `text` was written `times` times (a step done again).
    bool waitForLog(const QString &text, int times, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The times the program's GUI thread was kept from its event loop for
    // longer than the kit allows since its window appeared, each with where
    // it was (the program's own frames with function, file and line). The
    // program runs with its stall watchdog on (CORVANE_GUI_STALL_MS);
    // processor time it used counts, not time it waited for its turn on a
    // busy machine. CORVANE_TEST_GUI_STALL_MS (whole milliseconds) in the
    // test's environment sets another threshold, to measure shorter blocks.
    //   EXPECT_TRUE(program.stalls().isEmpty()) << program.stalls().join(u'\n').toStdString();
    QStringList stalls();
    // The times the GUI thread stayed away from its event loop for longer
    // than GuiStallRecords::blockedMilliseconds of wall clock, processor or
    // not (CORVANE_GUI_BLOCKED_MS): each with the kernel wait it was in and
    // its stack. A loaded machine makes these too, so they explain a failure
    // (a window that never drew) rather than make one.
    QStringList blocks();
    // Runs the program without its stall watchdog, as a person runs it: for
    // a bench that measures what the program itself costs. stalls() and
    // blocks() then stay empty. Before start().
    void withoutStallWatchdog();
    // The whole screen once the main window is drawn, saved as
    // build/artefacts/screens/<name>.png.
    QImage screenshot(const QString &name);
    // The same once `window` is drawn.
    QImage screenshot(const QString &name, const QString &window);
    // Waits until `window` shows on the screen drawn (not the black of an
    // unpainted window); the screen as seen then in `screen`. False after
    // 30 s.
    static bool waitForDrawn(const QString &window, QImage *screen = nullptr);
    // The same for a window mapped over others, given the screen as it was
    // before: without a compositing manager such a window shows what lay
    // beneath it (which is not black) until its own first frame reaches the
    // screen, and a swapped frame can take seconds more to get there on a
    // busy machine. True once most of its area differs from `beneath`;
    // false after 30 s.
    static bool waitForDrawnOver(const QString &window, const QImage &beneath);
    // The same once something drawn inside the main window that no log line
    // announces (a popup, a sheet, a confirmation) has come or gone: the
    // shot differs from `before` in more than a focus ring's worth of
    // pixels and has held still between two shots. A null image when that
    // never happened.
    QImage screenshotOnceChanged(const QString &name, const QImage &before);

private:
    bool installSpeechModel(QString (*makeFolder)(const QString &parent, const QString &variant));
    class SchemePortal;

    TempDir m_home;
    QStringList m_logRules;
    QStringList m_frameMarks;
    std::unique_ptr<SchemePortal> m_portal;
    std::unique_ptr<CorvaneProcess> m_program;
    QProcess *m_process = nullptr;
    QString m_window;
    QString m_stderr;
    qsizetype m_stallsFrom = 0;
    QStringList m_stalls;
};

} // namespace Corvane::Testing
