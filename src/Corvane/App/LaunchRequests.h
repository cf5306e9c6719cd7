#pragma once

// What launches ask the running application to open: the links and files
// given on the command line of the first launch and forwarded by every later
// one. Requests that arrive before anyone can handle them (the container is
// still being built) are kept in order and handed over, in that order, the
// moment a handler is installed; none is dropped.

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace Corvane {

class LaunchRequests : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const QUrl &)>;

    explicit LaunchRequests(QObject *parent = nullptr);

    // The program's own name is not part of `arguments`. Options (starting
    // with "-") are not requests; "corvane:" links are taken as they are,
    // anything else as a file path relative to `workingDirectory`.
    void submitArguments(const QStringList &arguments, const QString &workingDirectory);
    void submit(const QUrl &url);

    void setHandler(Handler handler);
    QList<QUrl> pending() const { return m_pending; }

private:
    QList<QUrl> m_pending;
    Handler m_handler;
};

} // namespace Corvane
