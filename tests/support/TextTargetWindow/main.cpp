// A window with two text fields for delivery tests: the first has the focus
// at start. Prints "READY <window id> <pid>" once drawn on the screen, "TEXT <field>
// <base64 of its text>" after every change, and "PRESS <x> <y>" (on the
// screen) for every mouse press it gets, so a test can follow what arrived
// where.

#include <QApplication>
#include <QMouseEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

// Reports every mouse press that reaches a widget of this program.
class PressReporter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
            const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            std::printf("PRESS %d %d\n", at.x(), at.y());
            std::fflush(stdout);
        }
        return false;
    }
};

// Says READY once the window has painted itself for the first time and the
// X server has what it painted.
class FirstPaintReporter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            auto *window = static_cast<QWidget *>(watched);
            // The paint reaches the server once this event is done.
            QTimer::singleShot(0, window, [window] {
                QGuiApplication::sync();
                std::printf("READY %llu %lld\n", static_cast<unsigned long long>(window->winId()),
                            static_cast<long long>(QApplication::applicationPid()));
                std::fflush(stdout);
            });
        }
        return false;
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PressReporter presses;
    app.installEventFilter(&presses);
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Corvane text target"));
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    first->setObjectName(QStringLiteral("first"));
    first->setAccessibleName(QStringLiteral("first"));
    auto *second = new QLineEdit(&window);
    second->setObjectName(QStringLiteral("second"));
    second->setAccessibleName(QStringLiteral("second"));
    layout->addWidget(first);
    layout->addWidget(second);
    for (QLineEdit *field : {first, second}) {
        QObject::connect(field, &QLineEdit::textChanged, [field](const QString &text) {
            std::printf("TEXT %s %s\n", qPrintable(field->objectName()), text.toUtf8().toBase64().constData());
            std::fflush(stdout);
        });
    }
    FirstPaintReporter firstPaint;
    window.installEventFilter(&firstPaint);
    window.resize(420, 120);
    window.show();
    window.activateWindow();
    first->setFocus();
    return app.exec();
}
