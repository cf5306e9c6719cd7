/*
 * Takes in links, files and actions and hands each to the handler for its kind, or queues it until
 * that handler is set. Arrival order is kept within a kind but not between kinds, as each has its
 * own queue. The static functions serve the sending side: they turn arguments into text that means
 * the same in a process with another working directory.
 */
#include "Corvane/App/LaunchRequests.h"

#include "Platform/LocalPath.h"

#include <QDir>

#include <cstdlib>
#include <utility>

#include <unistd.h>

namespace Corvane {

LaunchRequests::LaunchRequests(QObject *parent)
    : QObject(parent)
{
}

// Links go out at once, while files are gathered and submitted together at the end. In /home/u,
// the arguments "a.wav corvane:x b.wav" give the link first, then one batch with /home/u/a.wav and
// /home/u/b.wav.
void LaunchRequests::submitArguments(const QStringList &arguments, const QString &workingDirectory)
{
    QList<QUrl> files;
    for (const QString &argument : arguments) {
        // A file whose name begins with a dash has to be written as ./-name to get past this.
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        if (argument.startsWith(QLatin1String("corvane:"), Qt::CaseInsensitive)) {
            submit(QUrl(argument));
            continue;
        }
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            // A file on this machine: a file: URL without a host. Read
            // tolerantly: file managers pass URLs percent-encoded, while
            // scripts and QUrl::toString() leave spaces as they are. One of
            // another machine is handed on as it is, for the drop to refuse
            // with a message.
            const QUrl url(argument, QUrl::TolerantMode);
            if (!url.isValid() || !url.isLocalFile())
                continue;
            const bool thisMachine = url.host().isEmpty() || url.host() == QLatin1String("localhost");
            files.append(thisMachine ? LocalPath::toUrl(LocalPath::fromUrl(url)) : url);
            continue;
        }
        // Joined as text: QDir would pass a name that is not UTF-8 through
        // the locale's codec.
        files.append(LocalPath::toUrl(QDir::cleanPath(argument.startsWith(QLatin1Char('/'))
                                                          ? argument
                                                          : workingDirectory + QLatin1Char('/') + argument)));
    }
    if (!files.isEmpty())
        submitFiles(files);
}

QStringList LaunchRequests::forwardable(const QStringList &positional, const QString &workingDirectory)
{
    QStringList result;
    for (const QString &argument : positional) {
        if (argument.startsWith(QLatin1String("corvane:"), Qt::CaseInsensitive)
            || argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            result.append(argument);
            continue;
        }
        // Made absolute here, because the receiver may run in another folder: from /home/u,
        // "../b.wav" becomes /home/b.wav.
        const QString path = QDir::cleanPath(
            argument.startsWith(QLatin1Char('/')) ? argument : workingDirectory + QLatin1Char('/') + argument);
        // A path with escaped bytes travels as a percent-encoded file: URL, which submitArguments
        // recognises by its prefix; other paths go as plain text.
        result.append(LocalPath::hasEscapedBytes(path) ? LocalPath::toUrl(path).toString(QUrl::FullyEncoded) : path);
    }
    return result;
}

QString LaunchRequests::workingDirectory()
{
    QString folder = QDir::currentPath();
    // Given a null buffer, getcwd allocates one of the right size, which is why it is freed below.
    // If it fails, Qt's answer stands.
    if (char *here = ::getcwd(nullptr, 0)) {
        folder = LocalPath::decode(QByteArray(here));
        std::free(here);
    }
    return folder;
}

void LaunchRequests::submit(const QUrl &url)
{
    if (!url.isValid())
        return;
    // A local file joins the file route as a batch of one, so the link handler never sees it.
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

void LaunchRequests::submitAction(const QString &name, const QVariantList &parameter)
{
    if (m_actionHandler) {
        m_actionHandler(name, parameter);
        return;
    }
    m_pendingActions.append({name, parameter});
}

void LaunchRequests::setHandler(Handler handler)
{
    m_handler = std::move(handler);
    // An empty handler switches back to queuing.
    if (!m_handler)
        return;
    // The queue is emptied before the first call, so a handler that submits again or replaces
    // itself cannot alter the list being walked or receive an entry twice.
    const QList<QUrl> queued = std::exchange(m_pending, {});
    for (const QUrl &url : queued)
        m_handler(url);
}

void LaunchRequests::setFileHandler(FileHandler handler)
{
    m_fileHandler = std::move(handler);
    if (!m_fileHandler)
        return;
    // Batches stay separate: files queued by two launches arrive as two calls, not as one merged
    // list.
    const QList<QList<QUrl>> queued = std::exchange(m_pendingFiles, {});
    for (const QList<QUrl> &files : queued)
        m_fileHandler(files);
}

void LaunchRequests::setActionHandler(ActionHandler handler)
{
    m_actionHandler = std::move(handler);
    if (!m_actionHandler)
        return;
    // Taken out before delivery for the same reason as the links; each action keeps its own
    // parameters.
    const auto queued = std::exchange(m_pendingActions, {});
    for (const auto &[name, parameter] : queued)
        m_actionHandler(name, parameter);
}

} // namespace Corvane

#include "moc_LaunchRequests.cpp"
