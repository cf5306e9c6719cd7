#include "support/ThreadStacks.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace Corvane::Testing {

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "tid name: state, in wchan" for each thread, from /proc: what the kernel
// holds it in, which gdb's user-space frames do not show.
QString kernelStates(qint64 pid)
{
    const QString task = QStringLiteral("/proc/%1/task").arg(pid);
    QStringList lines;
    const QStringList threads = QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &tid : threads) {
        const QString folder = task + QLatin1Char('/') + tid;
        const QByteArray stat = readAll(folder + QStringLiteral("/stat"));
        // "tid (name) S …": the name may hold spaces and parentheses.
        const qsizetype close = stat.lastIndexOf(')');
        const QString state = close >= 0 ? QString::fromLatin1(stat.mid(close + 2, 1)) : QStringLiteral("?");
        const QString name = QString::fromUtf8(readAll(folder + QStringLiteral("/comm"))).trimmed();
        const QString wchan = QString::fromLatin1(readAll(folder + QStringLiteral("/wchan"))).trimmed();
        lines << QStringLiteral("  %1 %2: %3%4")
                     .arg(tid, name, state,
                          wchan.isEmpty() || wchan == u"0" ? QString() : QStringLiteral(", in ") + wchan);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString threadStacksOf(qint64 pid)
{
    if (pid <= 0 || !QFile::exists(QStringLiteral("/proc/%1").arg(pid)))
        return {};
    QString report = QStringLiteral("Threads of process %1 (id name: kernel state):\n").arg(pid) + kernelStates(pid);
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty())
        return report + QStringLiteral("\n(gdb is not installed: no stacks)");
    // Batch mode attaches, prints every thread's stack and detaches: the
    // process is stopped only for that long.
    QProcess reader;
    reader.setProcessChannelMode(QProcess::MergedChannels);
    reader.start(gdb, {QStringLiteral("-nx"), QStringLiteral("-batch"), QStringLiteral("-p"), QString::number(pid),
                       QStringLiteral("-ex"), QStringLiteral("set pagination off"), QStringLiteral("-ex"),
                       QStringLiteral("thread apply all bt 40")});
    if (!reader.waitForFinished(120'000)) {
        reader.kill();
        reader.waitForFinished(5'000);
        return report + QStringLiteral("\n(gdb did not finish reading the stacks)");
    }
    QStringList stacks;
    // gdb's own chatter (symbols loaded, the attach) says nothing here.
    for (const QString &line : QString::fromUtf8(reader.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Thread ")) || line.startsWith(QLatin1Char('#')) || line.isEmpty())
            stacks << line;
    }
    return report + QStringLiteral("\n") + stacks.join(QLatin1Char('\n')).trimmed();
}

} // namespace Corvane::Testing
