// Offers one detected meeting ("zoom", titled "Weekly sync") through the
// app's toast presenter in a real panel window, and prints each capture the
// toast starts ("launch <source> <title>") on its standard output. Ends when
// its standard input closes.
#include "Corvane/DesignSystem/DesignSystemEngine.h"
#include "Corvane/Meetings/MeetingCaptureLauncher.h"
#include "Corvane/Shell/MeetingToastQueue.h"
#include "Corvane/Shell/QuickMeetingToastPanelHost.h"
#include "Platform/Localization/Translations.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QSocketNotifier>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Corvane_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Corvane_DesignSystemPlugin)

namespace {

class PrintingLauncher : public Corvane::MeetingCaptureLauncher
{
public:
    QCoro::Task<void> launchCapture(Corvane::MeetingCaptureRequest request) override
    {
        QTextStream(stdout) << "launch " << request.sourceID << ' ' << request.title << Qt::endl;
        co_return;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The texts the app shows, not their ids.
    Corvane::installTranslations(app);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    Corvane::installDesignSystem(engine, nullptr);
    PrintingLauncher launcher;
    Corvane::QuickMeetingToastPanelHost host(engine);
    Corvane::MeetingToastQueue toasts({launcher, {}, {}, host, std::chrono::minutes(5)});
    toasts.presentStartToast(QStringLiteral("zoom:1"), QStringLiteral("Weekly sync"), QStringLiteral("zoom"),
                             std::nullopt, false);
    QTextStream(stdout) << "shown" << Qt::endl;

    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char buffer[64];
        if (std::fread(buffer, 1, sizeof buffer, stdin) == 0)
            app.quit();
    });
    return app.exec();
}
