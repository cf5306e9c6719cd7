#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace Corvane::Testing {

// Collects every log line written (on any thread) while it lives; the
// previous handler still sees each line. One at a time per process.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    QStringList linesContaining(const QString &text) const { return lines().filter(text); }
    bool contains(const QString &text) const { return !linesContaining(text).isEmpty(); }
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace Corvane::Testing
