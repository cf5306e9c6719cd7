#include "support/Screens/GuiStallRecords.h"

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

namespace Corvane::Testing {

namespace {

const QString stallStart = QStringLiteral("GUI thread stalled:");
const QString blockStart = QStringLiteral("GUI thread blocked:");

// "  #3 /path/corvane+0x1a2b3 …": the program's own frames carry no exported
// name; addr2line reads them from its line tables.
const QRegularExpression &frameLine()
{
    static const QRegularExpression frame(QStringLiteral(R"(^(\s+#\d+ )(\S+)\+0x([0-9a-f]+)\b.*$)"));
    return frame;
}

// "function at file:line" for each address of `program` looked up so far.
// Each run of addr2line reads the program's line tables anew (more than a
// second of processor time for this program), so a test process asks once
// for all the addresses a read needs, and never twice for one.
QHash<QString, QString> &namedFrames(const QString &program)
{
    static QHash<QString, QHash<QString, QString>> byProgram;
    return byProgram[program];
}

void nameFrames(const QString &program, const QStringList &addresses)
{
    QHash<QString, QString> &named = namedFrames(program);
    QStringList wanted;
    for (const QString &address : addresses) {
        if (!named.contains(address) && !wanted.contains(address))
            wanted << address;
    }
    if (wanted.isEmpty())
        return;
    QProcess addr2line;
    addr2line.start(QStringLiteral("addr2line"),
                    QStringList{QStringLiteral("-C"), QStringLiteral("-f"), QStringLiteral("-e"), program} + wanted);
    if (!addr2line.waitForFinished(30000))
        return;
    const QStringList answers = QString::fromUtf8(addr2line.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < wanted.size() && 2 * i + 1 < answers.size(); ++i)
        named.insert(wanted[i], answers[2 * i] + QStringLiteral(" at ") + answers[2 * i + 1]);
}

// The addresses of `record`'s frames in `program`, in order.
QStringList programAddresses(const QString &record, const QString &program, const QString &canonical)
{
    QStringList addresses;
    for (const QString &line : record.split(QLatin1Char('\n'))) {
        const auto match = frameLine().match(line);
        if (match.hasMatch() && (match.captured(2) == program || match.captured(2) == canonical))
            addresses << QStringLiteral("0x") + match.captured(3);
    }
    return addresses;
}

QString symbolised(const QString &record, const QString &program, const QString &canonical)
{
    const QHash<QString, QString> &named = namedFrames(program);
    QStringList lines = record.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        const auto match = frameLine().match(line);
        if (!match.hasMatch() || (match.captured(2) != program && match.captured(2) != canonical))
            continue;
        const auto name = named.constFind(QStringLiteral("0x") + match.captured(3));
        if (name != named.constEnd())
            line = match.captured(1) + *name;
    }
    return lines.join(QLatin1Char('\n'));
}

QStringList recordsStartingWith(const QString &log, const QString &program, const QString &recordStart)
{
    QStringList records;
    qsizetype from = log.indexOf(recordStart);
    while (from >= 0) {
        // The record runs over the indented frame lines that follow it.
        qsizetype end = log.indexOf(QLatin1Char('\n'), from);
        while (end >= 0 && log.mid(end + 1, 2) == QLatin1String("  "))
            end = log.indexOf(QLatin1Char('\n'), end + 1);
        records << (end < 0 ? log.mid(from) : log.mid(from, end - from));
        from = end < 0 ? -1 : log.indexOf(recordStart, end);
    }
    const QString canonical = QFileInfo(program).canonicalFilePath();
    QStringList addresses;
    for (const QString &record : records)
        addresses += programAddresses(record, program, canonical);
    nameFrames(program, addresses);
    for (QString &record : records)
        record = symbolised(record, program, canonical);
    return records;
}

} // namespace

QStringList GuiStallRecords::read(const QString &log, const QString &program)
{
    return recordsStartingWith(log, program, stallStart);
}

QStringList GuiStallRecords::readBlocked(const QString &log, const QString &program)
{
    return recordsStartingWith(log, program, blockStart);
}

} // namespace Corvane::Testing
