// The floor that opening the settings window is held against: the smallest
// Qt Quick program with a main window (the size of `corvane`'s) that opens a
// second window (the settings window's size, one line of text) when Ctrl+,
// is pressed in it, started the same way as `corvane` (same Qt, same
// platform plugin, same scene graph backend). The second window is made on
// the first press and shown again on later ones; a close hides it.
//
// Writes "First frame" to standard error once the main window's first frame
// is on screen, and "First frame showing secondWindow" each time the second
// window puts its first frame on screen after being shown.
//
//   build/bench/App/bench_second_window_floor
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

void say(const char *line)
{
    std::fputs(line, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Writes `line` with the first frame swapped after each time `window` is
// shown (the first show included).
void markFramesAfterShow(QQuickWindow &window, const char *line)
{
    // Read on the render thread where there is one.
    auto armed = std::make_shared<std::atomic<bool>>(true);
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [armed, line] {
            if (armed->exchange(false))
                say(line);
        },
        Qt::DirectConnection);
    QObject::connect(&window, &QWindow::visibleChanged, &window, [armed](bool shown) {
        if (shown)
            armed->store(true);
    });
}

class OpenOnShortcut : public QObject
{
public:
    explicit OpenOnShortcut(QQmlEngine &engine)
        : m_engine(engine)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Comma && key->modifiers() == Qt::ControlModifier) {
                open();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void open()
    {
        if (m_second) {
            m_second->show();
            m_second->raise();
            m_second->requestActivate();
            return;
        }
        QQmlComponent component(&m_engine);
        component.setData(QByteArrayLiteral("import QtQuick\n"
                                            "Window {\n"
                                            "    width: 900; height: 600\n"
                                            "    title: \"Second window\"\n"
                                            "    Text { anchors.centerIn: parent; text: \"Second window\" }\n"
                                            "}\n"),
                          QUrl());
        // The engine's, as a window made by QML is.
        m_second.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!m_second) {
            say(qPrintable(component.errorString()));
            return;
        }
        markFramesAfterShow(*m_second, "First frame showing secondWindow");
        m_second->show();
        m_second->requestActivate();
    }

    QQmlEngine &m_engine;
    std::unique_ptr<QQuickWindow> m_second;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral("import QtQuick\n"
                                        "Window {\n"
                                        "    width: 1280; height: 840; visible: true\n"
                                        "    title: \"Second window floor\"\n"
                                        "    Text { anchors.centerIn: parent; text: \"Second window floor\" }\n"
                                        "}\n"),
                      QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window) {
        say(qPrintable(component.errorString()));
        return 1;
    }
    auto first = std::make_shared<std::atomic<bool>>(true);
    QObject::connect(
        window.get(), &QQuickWindow::frameSwapped, window.get(),
        [first] {
            if (first->exchange(false))
                say("First frame");
        },
        Qt::DirectConnection);
    OpenOnShortcut opener(engine);
    window->installEventFilter(&opener);
    return app.exec();
}
