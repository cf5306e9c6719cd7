// corvane_drag_source_window <file>
//
// Opens a small window; a press of the left button in it starts a drag of
// <file> as a file link (text/uri-list), the way a file manager drags. Prints
// "ready <window id>" once the window has drawn itself on the screen,
// "action <action>" whenever the window under the pointer takes the drag or
// turns it down ("ignore"), and "dropped <action>" when a drag ends
// ("ignore" when nobody took it); "quit" on standard input or its end closes
// it.

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

namespace {

class DragSourceWindow : public QRasterWindow
{
public:
    explicit DragSourceWindow(QString file)
        : m_file(std::move(file))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), QColor(0x30, 0x60, 0xa0));
        painter.setPen(Qt::white);
        painter.drawText(QRect(QPoint(0, 0), size()), Qt::AlignCenter, QUrl::fromLocalFile(m_file).fileName());
        if (!m_announced) {
            m_announced = true;
            // The frame reaches the server once this paint returns; after a
            // round trip to the server it is on the screen.
            QTimer::singleShot(0, this, [this] {
                QGuiApplication::sync();
                std::printf("ready %llu\n", static_cast<unsigned long long>(winId()));
                std::fflush(stdout);
            });
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The drag runs its own loop until the button is let go somewhere.
        QDrag drag(this);
        auto *data = new QMimeData; // owned by the drag
        data->setUrls({QUrl::fromLocalFile(m_file)});
        drag.setMimeData(data);
        QObject::connect(&drag, &QDrag::actionChanged, this, [](Qt::DropAction taken) {
            std::printf("action %s\n", actionName(taken));
            std::fflush(stdout);
        });
        const Qt::DropAction action = drag.exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("dropped %s\n", actionName(action));
        std::fflush(stdout);
    }

private:
    static const char *actionName(Qt::DropAction action)
    {
        return action == Qt::CopyAction ? "copy" : action == Qt::LinkAction ? "link" : "ignore";
    }

    QString m_file;
    bool m_announced = false;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    DragSourceWindow window(QString::fromLocal8Bit(argv[1]));
    window.setTitle(QStringLiteral("Drag source"));
    window.setFlag(Qt::WindowStaysOnTopHint);
    window.resize(200, 120);
    window.setPosition(40, 40);
    window.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0 || QByteArray(buffer, int(n)).contains("quit"))
            app.quit();
    });
    return app.exec();
}
