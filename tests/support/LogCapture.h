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
    enum class Reveal {
        asConfigured, // lines as a user's log would hold them
        everything,   // debug lines on, private and sensitive values shown: to prove a secret never appears
    };

    explicit LogCapture(Reveal reveal = Reveal::asConfigured);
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
    Reveal m_reveal;
};

} // namespace Corvane::Testing
