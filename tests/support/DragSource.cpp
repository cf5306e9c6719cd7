#include "support/DragSource.h"

#include "support/LineProtocolProcess.h"
#include "support/TestDisplay.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace Corvane::Testing {

namespace {

void pointer(const QStringList &arguments)
{
    TestDisplay::xdotool(arguments);
}

} // namespace

DragSource::DragSource(const QString &file)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QStringLiteral(CORVANE_DRAG_SOURCE_WINDOW), {file});
    if (!m_process->waitForStarted(5000)) {
        ADD_FAILURE() << "the drag source window did not start";
        return;
    }
    const QByteArray ready = readHelperLine(*m_process, 20000);
    if (!ready.startsWith("ready ")) {
        ADD_FAILURE() << "the drag source window did not open: " << ready.constData();
        return;
    }
    m_window = QString::fromLatin1(ready.mid(6));
}

DragSource::~DragSource()
{
    quitHelper(*m_process);
}

QString DragSource::dropOn(const QString &target, QPoint at)
{
    if (!isReady())
        return {};
    const QRect from = TestDisplay::geometry(m_window);
    const QRect to = TestDisplay::geometry(target);
    if (from.isEmpty() || to.isEmpty())
        return {};
    const QPoint start = from.center();
    const QPoint end = to.topLeft() + at;
    pointer({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(start.x()),
             QString::number(start.y())});
    pointer({QStringLiteral("mousedown"), QStringLiteral("1")});
    // A drag starts only after the pointer travelled a little with the button
    // held, and the target learns of it from the motion that follows: move in
    // steps, each one a separate event.
    constexpr int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = start + (end - start) * i / steps;
        pointer(
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()), QString::number(p.y())});
    }
    // One more small move over the target, whose answer to that position is
    // what the drop is judged by.
    pointer({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(end.x() + 2),
             QString::number(end.y() + 2)});
    // A busy target answers a while later: the button is let go once it has
    // taken the drag (or after a while without that, when the drop tells
    // what happened).
    const QDeadlineTimer taken(20000);
    QByteArray action = "ignore";
    while (action == "ignore" && !taken.hasExpired()) {
        const QByteArray line = readHelperLine(*m_process, int(taken.remainingTime()));
        if (line.isEmpty())
            break;
        if (line.startsWith("action "))
            action = line.mid(7);
    }
    pointer({QStringLiteral("mouseup"), QStringLiteral("1")});
    while (true) {
        const QByteArray line = readHelperLine(*m_process, 20000);
        if (line.startsWith("dropped "))
            return QString::fromLatin1(line.mid(8));
        if (!line.startsWith("action "))
            return {};
    }
}

} // namespace Corvane::Testing
