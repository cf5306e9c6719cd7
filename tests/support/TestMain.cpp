// main() for every test executable: a Qt application (offscreen unless a
// display is asked for) and a private set of XDG folders, so no test ever
// touches the user's real data, cache or settings. A test that shows windows
// without holding the desktop session's lock (CORVANE_TEST_DISPLAY=windows)
// shows them on the run's second display when there is one, away from the
// windows the locked tests click and type into.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("CORVANE_TEST_DISPLAY") == "windows" && !qEnvironmentVariableIsEmpty("CORVANE_WINDOWS_DISPLAY"))
        qputenv("DISPLAY", qgetenv("CORVANE_WINDOWS_DISPLAY"));

    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
        const QString dir = home.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        qputenv(name, dir.toLocal8Bit());
    }

    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
