#include "Corvane/App/LaunchRequests.h"

#include <QDir>

#include <utility>

namespace Corvane {

LaunchRequests::LaunchRequests(QObject *parent)
    : QObject(parent)
{
}

void LaunchRequests::submitArguments(const QStringList &arguments, const QString &workingDirectory)
{
    for (const QString &argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        if (argument.startsWith(QLatin1String("corvane:"), Qt::CaseInsensitive)) {
            submit(QUrl(argument));
            continue;
        }
        submit(QUrl::fromLocalFile(QDir(workingDirectory).absoluteFilePath(argument)));
    }
}

void LaunchRequests::submit(const QUrl &url)
{
    if (!url.isValid())
        return;
    if (m_handler) {
        m_handler(url);
        return;
    }
    m_pending.append(url);
}

void LaunchRequests::setHandler(Handler handler)
{
    m_handler = std::move(handler);
    if (!m_handler)
        return;
    const QList<QUrl> queued = std::exchange(m_pending, {});
    for (const QUrl &url : queued)
        m_handler(url);
}

} // namespace Corvane
