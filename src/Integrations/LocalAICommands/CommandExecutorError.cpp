#include "Integrations/LocalAICommands/CommandExecutorError.h"

#include <QLocale>

namespace Corvane {

namespace {

QString describe(CommandExecutorErrorCode code, const QString &detail, std::chrono::nanoseconds timeout)
{
    switch (code) {
    case CommandExecutorErrorCode::executableUnavailable:
        return QStringLiteral("executableUnavailable(path: %1)").arg(quotedLiteral(detail));
    case CommandExecutorErrorCode::unavailable:
        return QStringLiteral("unavailable(reason: %1)").arg(quotedLiteral(detail));
    case CommandExecutorErrorCode::timedOut:
        return QStringLiteral("timedOut(after: %1 seconds)").arg(secondsText(timeout));
    case CommandExecutorErrorCode::infrastructureFailed:
        return QStringLiteral("infrastructureFailed(description: %1)").arg(quotedLiteral(detail));
    }
    return {};
}

} // namespace

CommandExecutorError::CommandExecutorError(Code code, QString detail, std::chrono::nanoseconds timeout)
    : ComponentError(code, describe(code, detail, timeout), ErrorDomain::integration)
    , m_detail(std::move(detail))
    , m_timeout(timeout)
{
}

CommandExecutorError CommandExecutorError::executableUnavailable(QString path)
{
    return {Code::executableUnavailable, std::move(path), {}};
}

CommandExecutorError CommandExecutorError::unavailable(QString reason)
{
    return {Code::unavailable, std::move(reason), {}};
}

CommandExecutorError CommandExecutorError::timedOut(std::chrono::nanoseconds after)
{
    return {Code::timedOut, {}, after};
}

CommandExecutorError CommandExecutorError::infrastructureFailed(QString description)
{
    return {Code::infrastructureFailed, std::move(description), {}};
}

QString quotedLiteral(const QString &text)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            quoted += QStringLiteral("\\\"");
            break;
        case '\\':
            quoted += QStringLiteral("\\\\");
            break;
        case '\n':
            quoted += QStringLiteral("\\n");
            break;
        case '\r':
            quoted += QStringLiteral("\\r");
            break;
        case '\t':
            quoted += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                quoted += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
            else
                quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QString secondsText(std::chrono::nanoseconds duration)
{
    const double seconds = std::chrono::duration<double>(duration).count();
    QString text = QString::number(seconds, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace Corvane
