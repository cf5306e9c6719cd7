/*
 * Installs a Qt message handler that stores each message in a bounded deque, then forwards it to
 * the handler it replaced. The handler and the public functions share one static State and take
 * its mutex around their access to it, since messages can come from several threads. Uninstalling
 * also empties the deque.
 */
#include "Platform/Diagnostics/LogTail.h"

#include <QMutex>
#include <QMutexLocker>

#include <deque>

namespace Corvane::LogTail {

namespace {

struct State
{
    QMutex mutex;
    std::deque<QString> lines;
    int capacity = 50;
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

State &state()
{
    static State s;
    return s;
}

void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    State &s = state();
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&s.mutex);
        const QString category = context.category ? QString::fromUtf8(context.category) : QString();
        s.lines.push_back(category.isEmpty() ? message : category + QStringLiteral(": ") + message);
        while (int(s.lines.size()) > s.capacity)
            s.lines.pop_front();
        previous = s.previous;
    }
    // Called after the mutex is released: QMutex is not recursive, so a previous handler that
    // called lines() would otherwise deadlock.
    if (previous)
        previous(type, context, message);
}

} // namespace

void install(int capacity)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // Takes effect even when already installed; a smaller capacity trims the deque only when the
    // next message arrives.
    s.capacity = std::max(1, capacity);
    if (s.installed)
        return;
    s.installed = true;
    s.previous = qInstallMessageHandler(handle);
}

void uninstall()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.installed)
        return;
    // Put the previous handler back only if nobody has installed one after us.
    const QtMessageHandler current = qInstallMessageHandler(s.previous);
    if (current != handle)
        qInstallMessageHandler(current);
    s.installed = false;
    s.lines.clear();
}

bool isInstalled()
{
    QMutexLocker lock(&state().mutex);
    return state().installed;
}

QStringList lines()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return QStringList(s.lines.begin(), s.lines.end());
}

} // namespace Corvane::LogTail
