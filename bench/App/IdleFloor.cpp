// The floor the application's start-up and idle memory are held against: the
// smallest Qt Quick program, one window with one line of text, started the
// same way as `corvane` (same Qt, same platform plugin, same scene graph
// backend). Writes "First frame" to standard error once its first frame is
// on screen (the start-up bench times it), then does nothing but show its
// window (bench/App/idle-memory.sh reads its memory).
//
//   build/bench/App/bench_idle_floor
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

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
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())) {
        auto first = std::make_shared<QMetaObject::Connection>();
        *first = QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [first] {
                if (!*first)
                    return;
                QObject::disconnect(*first);
                *first = {};
                std::fputs("First frame\n", stderr);
                std::fflush(stderr);
            },
            Qt::DirectConnection);
    }
    return app.exec();
}
