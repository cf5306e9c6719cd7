#pragma once

// What launches ask the running application to open: the links and files
// given on the command line of the first launch and forwarded by every later
// one (a file manager's "Open With" among them). Requests that arrive before
// anyone can handle them (the container or the window is still being built)
// are kept in order and handed over, in that order, the moment a handler is
// installed; none is dropped.
//
// corvane: links go to the link handler one by one, and the desktop's
// actions (DesktopActions, with their parameter) to the action handler. Files go to the file
// handler, the files of one launch together, as one drop on the window; a
// file: URL of another machine goes with them, for the drop to say that it
// cannot be opened. File names are taken byte for byte: a name that is not
// UTF-8 travels as a file: URL that keeps its bytes (LocalPath).

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <utility>

namespace Corvane {

class LaunchRequests : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const QUrl &)>;
    using FileHandler = std::function<void(const QList<QUrl> &)>;
    using ActionHandler = std::function<void(const QString &name, const QVariantList &parameter)>;

    explicit LaunchRequests(QObject *parent = nullptr);

    // The program's own name is not part of `arguments`. Options (starting
    // with "-") are not requests; "corvane:" links are taken as they are,
    // file: URLs as the local files they name, anything else as a file path
    // relative to `workingDirectory`.
    void submitArguments(const QStringList &arguments, const QString &workingDirectory);

    // The positional arguments of a launch as requests that mean the same in
    // another process: links as they are, every other argument a file path
    // made absolute in `workingDirectory` (one that starts with "-", given
    // after "--", included), and a path that is not UTF-8 as a file: URL.
    static QStringList forwardable(const QStringList &positional, const QString &workingDirectory);
    // This process's working folder, byte for byte (see LocalPath).
    static QString workingDirectory();
    // A link, or a local file on its own.
    void submit(const QUrl &url);

    // One of the desktop entry's actions.
    void submitAction(const QString &name, const QVariantList &parameter);

    void setHandler(Handler handler);
    void setFileHandler(FileHandler handler);
    void setActionHandler(ActionHandler handler);
    QList<QUrl> pending() const { return m_pending; }
    QList<QList<QUrl>> pendingFiles() const { return m_pendingFiles; }
    qsizetype pendingActionCount() const { return m_pendingActions.size(); }

private:
    void submitFiles(const QList<QUrl> &files);

    QList<QUrl> m_pending;
    QList<QList<QUrl>> m_pendingFiles;
    QList<std::pair<QString, QVariantList>> m_pendingActions;
    Handler m_handler;
    FileHandler m_fileHandler;
    ActionHandler m_actionHandler;
};

} // namespace Corvane
