// main() for every test executable: a Qt application (offscreen unless a
// display is asked for), a temporary folder of its own (TMPDIR) that goes
// however the program ends, and a private set of XDG folders in it, so no
// test ever touches the user's real data, cache or settings, nor leaves
// files behind. A test that drives the
// desktop the way a person does (CORVANE_TEST_DESKTOP=own, set for the tests
// that take the "desktop-session" resource) gets a desktop of its own, with
// its own display, sound server and session bus, for as long as it runs. A
// test that shows windows without one (CORVANE_TEST_DISPLAY=windows) shows
// them on the run's second display when there is one.
#include "support/PrivateDesktop.h"
#include "support/SharedClipboardCheck.h"
#include "support/TestTempRoot.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("CORVANE_TEST_DISPLAY") == "windows" && !qEnvironmentVariableIsEmpty("CORVANE_WINDOWS_DISPLAY"))
        qputenv("DISPLAY", qgetenv("CORVANE_WINDOWS_DISPLAY"));

    // Made first and gone last; its guardian is forked while the process
    // has one thread.
    QString reason;
    const auto temporary = Corvane::Testing::TestTempRoot::start(&reason);
    if (!temporary) {
        std::fprintf(stderr, "The test program's temporary folder was not made: %s\n", qPrintable(reason));
        return 2;
    }
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
        const QString dir = home.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        qputenv(name, dir.toLocal8Bit());
    }

    // Started while the process has one thread (its guardian is a fork), and
    // ended after the application has closed its connection to the display.
    std::unique_ptr<Corvane::Testing::PrivateDesktop> desktop;
    if (Corvane::Testing::PrivateDesktop::isAsked(argc, argv)) {
        desktop = Corvane::Testing::PrivateDesktop::start(&reason);
        if (!desktop) {
            std::fprintf(stderr, "The test's own desktop did not start: %s\n", qPrintable(reason));
            return 1;
        }
    }

    int result = 0;
    {
        QGuiApplication app(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
        QCoreApplication::setApplicationName(QStringLiteral("Corvane"));

        ::testing::InitGoogleTest(&argc, argv);
        Corvane::Testing::SharedClipboardCheck *clipboardCheck = nullptr;
        if (Corvane::Testing::SharedClipboardCheck::isNeeded(desktop != nullptr)) {
            auto check = std::make_unique<Corvane::Testing::SharedClipboardCheck>();
            clipboardCheck = check.get();
            ::testing::UnitTest::GetInstance()->listeners().Append(check.release()); // the list owns it
        }
        result = RUN_ALL_TESTS();
        for (const std::string &test : clipboardCheck ? clipboardCheck->offenders() : std::vector<std::string>{}) {
            std::fprintf(stderr,
                         "%s ended owning the clipboard of a display other tests share, which they race for: "
                         "\"Clipboard\" in its name makes them take turns (CLIPBOARD_TESTS)\n",
                         test.c_str());
            result = 1;
        }
    }
    desktop.reset();
    return result;
}
