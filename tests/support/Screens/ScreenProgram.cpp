#include "support/Screens/ScreenProgram.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Models/InstalledModel.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "support/RunTask.h"
#include "support/Screens/GuiStallRecords.h"
#include "support/SpeechTestModel.h"
#include "support/TestDisplay.h"
#include "support/WhisperTestModel.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>

namespace Corvane::Testing {

using namespace std::chrono_literals;

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

} // namespace

// The desktop's settings portal as far as the colour scheme goes: "prefer
// dark" (1) to every reader, through Read (a variant in a variant) and
// ReadOne.
class ScreenProgram::SchemePortal : public QDBusVirtualObject
{
public:
    ~SchemePortal() override
    {
        if (m_registered) {
            QDBusConnection::sessionBus().unregisterService(portalService);
            QDBusConnection::sessionBus().unregisterObject(portalPath);
        }
    }

    bool registerOnSessionBus()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.registerVirtualObject(portalPath, this))
            return false;
        if (!bus.registerService(portalService)) {
            bus.unregisterObject(portalPath);
            return false;
        }
        m_registered = true;
        return true;
    }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QVariantList arguments = message.arguments();
        const bool scheme = arguments.size() == 2 && arguments[0].toString() == u"org.freedesktop.appearance"
            && arguments[1].toString() == u"color-scheme";
        QVariant value = scheme ? QVariant::fromValue(uint(1)) : QVariant(QString());
        if (message.member() == u"Read")
            value = QVariant::fromValue(QDBusVariant(value));
        else if (message.member() != u"ReadOne")
            return false;
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
        return true;
    }

private:
    bool m_registered = false;
};

QString ScreenProgram::program()
{
    return qEnvironmentVariableIsEmpty("CORVANE_TEST_PROGRAM") ? QStringLiteral(CORVANE_PROGRAM)
                                                               : qEnvironmentVariable("CORVANE_TEST_PROGRAM");
}

ScreenProgram::ScreenProgram(QStringList debugCategories)
    : m_program(std::make_unique<CorvaneProcess>(ScreenProgram::program(), m_home))
{
    // The live engine's passes too: a test waits on them rather than the
    // clock for words to be heard (support/Screens/SpokenSentences.h); and
    // Home's, which says when its tiles are laid out for good.
    m_logRules = QStringList{QStringLiteral("com.norrik.Corvane.Sidebar.debug=true"),
                             QStringLiteral("com.norrik.Corvane.Home.debug=true"),
                             QStringLiteral("com.norrik.Corvane.Startup.debug=true"),
                             QStringLiteral("com.norrik.Corvane.SpeechStreamTranscriber.debug=true")};
    // A component's verbose lines (its sub-categories, off by default) come
    // with it.
    for (const QString &category : debugCategories)
        m_logRules << category + QStringLiteral(".debug=true") << category + QStringLiteral(".*.debug=true");
    m_program->setEnvironmentVariable(QStringLiteral("QT_LOGGING_RULES"), m_logRules.join(QLatin1Char(';')));
    // Home's tiles are clicked once a frame has them
    // (support/Screens/HomeProgramSteps.h).
    markFirstFrames({QStringLiteral("homeTiles")});
    // A lower threshold for a measurement (CORVANE_TEST_GUI_STALL_MS) lists
    // the shorter blocks too; the tests' verdicts are meant at the kit's own.
    bool lowered = false;
    const int measured = qEnvironmentVariableIntValue("CORVANE_TEST_GUI_STALL_MS", &lowered);
    m_program->setEnvironmentVariable(
        QStringLiteral("CORVANE_GUI_STALL_MS"),
        QString::number(lowered && measured > 0 ? measured : GuiStallRecords::thresholdMilliseconds));
    m_program->setEnvironmentVariable(QStringLiteral("CORVANE_GUI_BLOCKED_MS"),
                                      QString::number(GuiStallRecords::blockedMilliseconds));
    // A profile past its first launch: onboarding done, the model picker
    // already offered once (it would otherwise open over the main window).
    configure([](UserDefaults &defaults) {
        defaults.setValue(AppSettings::hasCompletedOnboarding, true);
        defaults.setValue(ShellSettings::modelPickerSheetDismissed, true);
    });
}

ScreenProgram::~ScreenProgram()
{
    // A view that declares a component Qt cannot make (a bound document's
    // header, footer or loader component) silently leaves that part out; the
    // only trace is this line.
    EXPECT_FALSE(log().contains(QLatin1String("Component is not ready")))
        << "a view of the program declares a component Qt could not make";
    // Every program test shows where the GUI thread was held; a test that
    // asks for stalls() fails on them.
    const QStringList blocked = stalls();
    if (!blocked.isEmpty()) {
        std::cerr << "[ STALLED  ] the program's GUI thread was blocked while the test drove it:\n"
                  << blocked.join(QStringLiteral("\n")).toStdString() << '\n';
    }
    const QStringList waited = blocks();
    if (!waited.isEmpty()) {
        std::cerr << "[ BLOCKED  ] the program's GUI thread stayed away from its event loop:\n"
                  << waited.join(QStringLiteral("\n")).toStdString() << '\n';
    }
}

QStringList ScreenProgram::stalls()
{
    m_stalls += GuiStallRecords::read(log().mid(m_stallsFrom), ScreenProgram::program());
    m_stallsFrom = m_stderr.size();
    return m_stalls;
}

QStringList ScreenProgram::blocks()
{
    return GuiStallRecords::readBlocked(log(), ScreenProgram::program());
}

void ScreenProgram::withoutStallWatchdog()
{
    // The program takes a threshold of 0 as none.
    m_program->setEnvironmentVariable(QStringLiteral("CORVANE_GUI_STALL_MS"), QStringLiteral("0"));
    m_program->setEnvironmentVariable(QStringLiteral("CORVANE_GUI_BLOCKED_MS"), QStringLiteral("0"));
}

bool ScreenProgram::preferDarkScheme()
{
    m_portal = std::make_unique<SchemePortal>();
    if (m_portal->registerOnSessionBus())
        return true;
    m_portal.reset();
    return false;
}

qint64 ScreenProgram::processId() const
{
    return m_process ? m_process->processId() : 0;
}

QString ScreenProgram::waitForWindow(const QString &titlePattern, std::chrono::milliseconds timeout)
{
    QString found;
    waitUntil(
        [&] {
            const QStringList windows = TestDisplay::visibleWindowsOf(processId(), titlePattern);
            found = windows.isEmpty() ? QString() : windows.constLast();
            return !found.isEmpty();
        },
        timeout);
    return found;
}

void ScreenProgram::click(const QString &window, QPoint at, Qt::MouseButton button)
{
    // X numbers the buttons left 1, middle 2, right 3.
    const int xButton = button == Qt::RightButton ? 3 : button == Qt::MiddleButton ? 2 : 1;
    const QRect frame = at.x() < 0 || at.y() < 0 ? TestDisplay::geometry(window) : QRect();
    const int x = at.x() < 0 ? frame.width() + at.x() : at.x();
    const int y = at.y() < 0 ? frame.height() + at.y() : at.y();
    TestDisplay::activate(window);
    // A synchronous move waits until the pointer has moved, which it never
    // does when it is at the point already (a second click on the same
    // button): xdotool gives up only after some 15 s. A nudge first makes
    // sure it moves.
    TestDisplay::xdotool(
        {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("1"), QStringLiteral("1")});
    TestDisplay::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), window,
                          QString::number(x), QString::number(y)});
    TestDisplay::xdotool({QStringLiteral("click"), QString::number(xButton)});
}

void ScreenProgram::drag(const QString &window, QPoint from, QPoint to)
{
    const auto moveTo = [&](QPoint point) {
        TestDisplay::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), window,
                              QString::number(point.x()), QString::number(point.y())});
    };
    TestDisplay::activate(window);
    TestDisplay::xdotool(
        {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("1"), QStringLiteral("1")});
    moveTo(from);
    TestDisplay::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    constexpr int steps = 12;
    for (int step = 1; step <= steps; ++step)
        moveTo(from + (to - from) * step / steps);
    TestDisplay::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

void ScreenProgram::seed(const std::function<void(ModelContext &)> &write)
{
    const QString folder = m_program->dataFolder();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(folder + QStringLiteral("/Corvane.sqlite")));
    write(container.mainContext());
    container.mainContext().save();
}

bool ScreenProgram::installTestSpeechModel()
{
    return installSpeechModel(makeWhisperTestModelFolder);
}

bool ScreenProgram::installRealSpeechModel()
{
    return installSpeechModel(
        [](const QString &parent, const QString &variant) { return makeSpeechTestModelFolder(parent, variant); });
}

bool ScreenProgram::installSpeechModel(QString (*makeFolder)(const QString &parent, const QString &variant))
{
    const QString variant = QStringLiteral("tiny.en");
    if (makeFolder(dataFolder() + QStringLiteral("/Models"), variant).isEmpty()) {
        ADD_FAILURE() << "the speech test model could not be made";
        return false;
    }
    seed([&variant](ModelContext &context) {
        context.insert(InstalledModel::make(QUuid::createUuid(), variant, QStringLiteral("Tiny"), 75,
                                            QDateTime::currentDateTimeUtc(), variant, std::nullopt, true));
    });
    return true;
}

void ScreenProgram::markFirstFrames(const QStringList &objectNames)
{
    m_frameMarks += objectNames;
    m_program->setEnvironmentVariable(QStringLiteral("CORVANE_FRAME_MARKS"), m_frameMarks.join(QLatin1Char(',')));
    const QString marking = QStringLiteral("com.norrik.Corvane.Startup.debug=true");
    if (!m_logRules.contains(marking))
        m_logRules << marking;
    m_program->setEnvironmentVariable(QStringLiteral("QT_LOGGING_RULES"), m_logRules.join(QLatin1Char(';')));
}

bool ScreenProgram::waitForShown(const QString &objectName, std::chrono::milliseconds timeout)
{
    // Written once, at the first frame in which the item is visible (the
    // line ends after the name, so "row_1" is not "row_10").
    const QRegularExpression shown(QStringLiteral("First frame showing ") + QRegularExpression::escape(objectName)
                                   + QStringLiteral("$"),
                                   QRegularExpression::MultilineOption);
    const bool seen = waitUntil([&] { return shown.match(log()).hasMatch(); }, timeout);
    EXPECT_TRUE(seen) << "no frame showed " << objectName.toStdString() << "\n" << log().toStdString();
    return seen;
}

QRect ScreenProgram::placeOf(const QString &objectName, std::chrono::milliseconds timeout)
{
    if (!waitForShown(objectName, timeout))
        return {};
    // FirstFrameMark writes the place just before the frame's line.
    const QRegularExpression placed(QStringLiteral("Placed ") + QRegularExpression::escape(objectName)
                                        + QStringLiteral(" at (-?\\d+),(-?\\d+) (\\d+)x(\\d+)$"),
                                    QRegularExpression::MultilineOption);
    QRect place;
    for (const QRegularExpressionMatch &match : placed.globalMatch(log())) {
        place = QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                      match.captured(4).toInt());
    }
    EXPECT_FALSE(place.isEmpty()) << "no place for " << objectName.toStdString() << "\n" << log().toStdString();
    return place;
}

void ScreenProgram::clickOn(const QString &objectName, Qt::MouseButton button, QPoint offset)
{
    const QRect place = placeOf(objectName);
    if (!place.isEmpty())
        click(place.center() + offset, button);
}

void ScreenProgram::revealPrivateLog()
{
    m_program->setEnvironmentVariable(QStringLiteral("CORVANE_LOG_PRIVATE"), QStringLiteral("1"));
}

void ScreenProgram::configure(const std::function<void(UserDefaults &)> &write)
{
    UserDefaults defaults(m_home.filePath(QStringLiteral("xdg_config_home/Corvane/defaults.json")));
    write(defaults);
    EXPECT_TRUE(defaults.sync());
}

CorvaneProcess::Finished ScreenProgram::launchAgain(const QStringList &arguments)
{
    return m_program->run(arguments);
}

bool ScreenProgram::start(const QStringList &arguments)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !QDBusConnection::sessionBus().isConnected()) {
        ADD_FAILURE() << "a screen's program test needs the test display and session bus";
        return false;
    }
    stalls(); // a run before a kill() keeps its records
    const qsizetype launched = log().size();
    m_process = m_program->start(arguments);
    if (!m_process->waitForStarted())
        return false;
    m_window = TestDisplay::waitForWideWindowOf(m_process->processId(), 900);
    EXPECT_FALSE(m_window.isEmpty()) << log().toStdString();
    // Mapped is not drawn: software rendering on a busy machine shows what
    // lay beneath for a while, and keys and clicks sent before the window
    // shows its content may find no item to take them.
    if (!m_window.isEmpty()) {
        EXPECT_TRUE(waitForDrawn(m_window)) << "the main window never drew\n" << log().toStdString();
        // Start-up is not what a test drives: the watch counts from the
        // window on, while the split view is made too.
        m_stallsFrom = log().size();
        // The split view may be made after the window shows: the test
        // starts when it is on the screen, as a person starts once they
        // see it. (Where the library cannot open there is none; the
        // test then goes on after the wait, as before.)
        const bool onboarded =
            UserDefaults(m_home.filePath(QStringLiteral("xdg_config_home/Corvane/defaults.json")))
                .value(AppSettings::hasCompletedOnboarding);
        if (onboarded) {
            const QString shown = QStringLiteral("First frame showing mainInterface");
            waitUntil([&] { return log().indexOf(shown, launched) >= 0; }, std::chrono::seconds(30));
        }
    } else {
        m_stallsFrom = log().size();
    }
    return !m_window.isEmpty();
}

void ScreenProgram::kill()
{
    if (!m_process)
        return;
    log(); // what it wrote so far stays readable
    m_process->kill();
    EXPECT_TRUE(m_process->waitForFinished(10000)) << "the program outlived SIGKILL";
    log();
    m_process = nullptr;
    m_window.clear();
}

bool ScreenProgram::terminate(std::chrono::milliseconds timeout)
{
    if (!m_process)
        return true;
    m_process->terminate();
    if (!waitForExit(timeout))
        return false;
    m_process = nullptr;
    m_window.clear();
    return true;
}

bool ScreenProgram::waitForExit(std::chrono::milliseconds timeout)
{
    if (!m_process)
        return true;
    // The process reads what is left in its output pipes before it reports
    // the end.
    const bool ended = waitUntil([this] { return m_process->state() == QProcess::NotRunning; }, timeout);
    log();
    return ended;
}

namespace {

void pressKeys(const QString &keys)
{
    TestDisplay::xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

void typeText(const QString &text)
{
    TestDisplay::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

// The managed windows from the bottom of the stack to its top (decimal ids,
// as xdotool names them).
QString windowStacking()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    if (!xprop.waitForFinished(5000))
        return {};
    QStringList ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-f]+"));
    for (auto it = hex.globalMatch(QString::fromUtf8(xprop.readAllStandardOutput())); it.hasNext();)
        ids << QString::number(it.next().captured().toULongLong(nullptr, 16));
    return ids.join(QLatin1Char(' '));
}

void makeActive(const QString &window)
{
    if (TestDisplay::activeWindow() != window)
        TestDisplay::activate(window);
}

} // namespace

QString ScreenProgram::openSettings()
{
    // A settings window made before has drawn already: it is raised.
    const QString drawn = QStringLiteral("The settings window drew its first frame");
    const bool madeBefore = log().contains(drawn);
    press(QStringLiteral("ctrl+comma"));
    const QString window = waitForWindow(QStringLiteral("^Settings$"));
    if (!window.isEmpty() && !madeBefore && !waitForLog(drawn, std::chrono::seconds(30))) {
        // Which window the window manager put where: a window mapped
        // beneath another one gets nothing to draw.
        TestDisplay::screenshot(QStringLiteral(CORVANE_SCREEN_ARTEFACTS_DIR "/settings-never-drew-%1.png").arg(window));
        ADD_FAILURE() << "the settings window " << window.toStdString() << " never drew; the main window is "
                      << m_window.toStdString() << ", the active one "
                      << TestDisplay::activeWindow().toStdString() << ", bottom to top: "
                      << windowStacking().toStdString() << "\n"
                      << blocks().join(QLatin1Char('\n')).toStdString();
    }
    return window;
}

bool ScreenProgram::closeWindow(const QString &window)
{
    press(QStringLiteral("alt+F4"), window);
    const bool gone = waitUntil(
        [&] { return !TestDisplay::visibleWindowsOf(processId()).contains(window); }, std::chrono::seconds(20));
    EXPECT_TRUE(gone) << "window " << window.toStdString() << " stayed open\n" << log().toStdString();
    return gone;
}

void ScreenProgram::press(const QString &keys)
{
    TestDisplay::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
    pressKeys(keys);
}

void ScreenProgram::press(const QString &keys, const QString &window)
{
    makeActive(window);
    pressKeys(keys);
}

QString ScreenProgram::dataFolder() const
{
    return m_program->dataFolder();
}

QString ScreenProgram::dataHome() const
{
    return m_program->dataHome();
}

QString ScreenProgram::configFolder() const
{
    return m_home.filePath(QStringLiteral("xdg_config_home"));
}

void ScreenProgram::click(QPoint point, Qt::MouseButton button)
{
    click(m_window, point, button);
}

void ScreenProgram::type(const QString &text)
{
    TestDisplay::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
    typeText(text);
}

void ScreenProgram::type(const QString &text, const QString &window)
{
    makeActive(window);
    typeText(text);
}

QString ScreenProgram::log()
{
    if (m_process)
        m_stderr += QString::fromUtf8(m_process->readAllStandardError());
    return m_stderr;
}

bool ScreenProgram::waitForLog(const QString &text, std::chrono::milliseconds timeout)
{
    const bool seen = waitUntil([&] { return log().contains(text); }, timeout);
    EXPECT_TRUE(seen) << "never logged: " << text.toStdString() << "\n" << log().toStdString();
    return seen;
}

bool ScreenProgram::waitForLog(const QString &text, int times, std::chrono::milliseconds timeout)
{
    const bool seen = waitUntil([&] { return log().count(text) >= times; }, timeout);
    EXPECT_TRUE(seen) << "not logged " << times << " times: " << text.toStdString() << "\n" << log().toStdString();
    return seen;
}

QImage ScreenProgram::screenshot(const QString &name)
{
    return screenshot(name, m_window);
}

namespace {

// How many pixels of a grid 4 apart differ between two shots of the screen.
int changedSamples(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int changed = 0;
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4)
            changed += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return changed;
}

} // namespace

QImage ScreenProgram::screenshotOnceChanged(const QString &name, const QImage &before)
{
    QElapsedTimer clock;
    clock.start();
    QImage last = before;
    while (clock.elapsed() < 10'000) {
        const QImage shot = screenshot(name);
        // Settled: two shots in a row alike but for a blinking text cursor
        // (a few samples of the grid).
        if (changedSamples(shot, before) > 500 && changedSamples(shot, last) <= 8)
            return shot;
        last = shot;
    }
    return {};
}

bool ScreenProgram::waitForDrawn(const QString &window, QImage *screen)
{
    QImage image;
    const bool drawn = waitUntil(
        [&] {
            // Read each time: the window manager may still be placing it.
            const QRect frame = TestDisplay::geometry(window);
            image = TestDisplay::grabScreen();
            return TestDisplay::drawnShare(image, frame) > 0.9;
        },
        30s);
    if (screen)
        *screen = std::move(image);
    return drawn;
}

bool ScreenProgram::waitForDrawnOver(const QString &window, const QImage &beneath)
{
    return waitUntil(
        [&] {
            const QRect frame = TestDisplay::geometry(window).intersected(beneath.rect());
            const QImage image = TestDisplay::grabScreen();
            if (frame.isEmpty() || image.size() != beneath.size())
                return false;
            int samples = 0;
            int changed = 0;
            for (int y = frame.top(); y <= frame.bottom(); y += 4) {
                for (int x = frame.left(); x <= frame.right(); x += 4) {
                    ++samples;
                    changed += image.pixel(x, y) != beneath.pixel(x, y) ? 1 : 0;
                }
            }
            return changed * 2 > samples;
        },
        30s);
}

QImage ScreenProgram::screenshot(const QString &name, const QString &window)
{
    const QString path = QStringLiteral(CORVANE_SCREEN_ARTEFACTS_DIR "/") + name + QStringLiteral(".png");
    QImage image;
    EXPECT_TRUE(waitForDrawn(window, &image)) << "the window's content is not drawn";
    const QRect frame = TestDisplay::geometry(window);
    // A page opened by the step before may still be loading or moving: shoot
    // once the window looks the same twice in a row. A window that never
    // settles (a spinner, a blinking caret) is shot as it is after a while.
    QImage previous = image.copy(frame);
    waitUntil(
        [&] {
            spinFor(150ms);
            image = TestDisplay::grabScreen();
            QImage current = image.copy(frame);
            const bool settled = current == previous;
            previous = std::move(current);
            return settled;
        },
        3s);
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(image.save(path)) << "could not save " << path.toStdString();
    return image;
}

} // namespace Corvane::Testing
