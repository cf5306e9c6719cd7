/*
 * Installs a static function as Qt's message handler, which finds the live object through one
 * global pointer, appends the bare message under a mutex and passes it on. Captures must not
 * overlap, since a second would take over that pointer.
 */
#include "support/LogCapture.h"

#include "Platform/Logging/Logger.h"

#include <QLoggingCategory>
#include <QMutexLocker>

#include <atomic>

namespace Corvane::Testing {

namespace {
std::atomic<LogCapture *> current{nullptr};
} // namespace

LogCapture::LogCapture(Reveal reveal)
    : m_reveal(reveal)
{
    if (m_reveal == Reveal::everything) {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        Logger::setRevealPrivate(true);
        Logger::setRevealSensitive(true);
    }
    // Set before the handler goes in, so that its first call already finds the object.
    current = this;
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    current = nullptr;
    // The constructor saved no earlier values, so these are reset, not restored.
    if (m_reveal == Reveal::everything) {
        Logger::setRevealPrivate(std::nullopt);
        Logger::setRevealSensitive(std::nullopt);
        QLoggingCategory::setFilterRules(QString());
    }
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

void LogCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LogCapture *self = current.load();
    if (!self)
        return;
    {
        // Held for the append alone, so the previous handler can call lines() without deadlock.
        QMutexLocker lock(&self->m_mutex);
        self->m_lines.append(message);
    }
    if (self->m_previous)
        self->m_previous(type, context, message);
}

} // namespace Corvane::Testing
