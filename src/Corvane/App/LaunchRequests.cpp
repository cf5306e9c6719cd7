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
    QList<QUrl> files;
    for (const QString &argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        if (argument.startsWith(QLatin1String("corvane:"), Qt::CaseInsensitive)) {
            submit(QUrl(argument));
            continue;
        }
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            // A file on this machine: a file: URL without a host. Read
            // tolerantly: file managers pass URLs percent-encoded, while
            // scripts and QUrl::toString() leave spaces as they are.
            const QUrl url(argument, QUrl::TolerantMode);
            if (url.isValid() && url.isLocalFile() && url.host().isEmpty())
                files.append(QUrl::fromLocalFile(url.toLocalFile()));
            continue;
        }
        files.append(QUrl::fromLocalFile(QDir(workingDirectory).absoluteFilePath(argument)));
    }
    if (!files.isEmpty())
        submitFiles(files);
}

void LaunchRequests::submit(const QUrl &url)
{
    if (!url.isValid())
        return;
    if (url.isLocalFile()) {
        submitFiles({url});
        return;
    }
    if (m_handler) {
        m_handler(url);
        return;
    }
    m_pending.append(url);
}

void LaunchRequests::submitFiles(const QList<QUrl> &files)
{
    if (m_fileHandler) {
        m_fileHandler(files);
        return;
    }
    m_pendingFiles.append(files);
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

void LaunchRequests::setFileHandler(FileHandler handler)
{
    m_fileHandler = std::move(handler);
    if (!m_fileHandler)
        return;
    const QList<QList<QUrl>> queued = std::exchange(m_pendingFiles, {});
    for (const QList<QUrl> &files : queued)
        m_fileHandler(files);
}

} // namespace Corvane
