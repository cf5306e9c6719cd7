// The floor the application's idle memory is held against: the smallest Qt
// Quick program, one window with one line of text, started the same way as
// `corvane` (same Qt, same platform plugin, same scene graph backend). Run by
// bench/App/idle-memory.sh; it does nothing but show its window.
//
//   build/bench/App/bench_idle_floor
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                      "Window {\n"
                                      "    width: 1280; height: 840; visible: true\n"
                                      "    title: \"Idle floor\"\n"
                                      "    Text { anchors.centerIn: parent; text: \"Idle floor\" }\n"
                                      "}\n"));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
