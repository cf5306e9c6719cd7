#include "support/Screens/GuiStallRecords.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace Corvane::Testing {

namespace {

const QString stallStart = QStringLiteral("GUI thread stalled:");
const QString blockStart = QStringLiteral("GUI thread blocked:");

// "  #3 /path/corvane+0x1a2b3 …": the program's own frames carry no exported
// name; addr2line reads them from its line tables.
QString symbolised(const QString &record, const QString &program)
{
    static const QRegularExpression frame(QStringLiteral(R"(^(\s+#\d+ )(\S+)\+0x([0-9a-f]+)\b.*$)"));
    const QString canonical = QFileInfo(program).canonicalFilePath();
    QStringList lines = record.split(QLatin1Char('\n'));
    QStringList addresses;
    QList<int> rows;
    for (int i = 0; i < lines.size(); ++i) {
        const auto match = frame.match(lines[i]);
        if (match.hasMatch() && (match.captured(2) == program || match.captured(2) == canonical)) {
            addresses << QStringLiteral("0x") + match.captured(3);
            rows << i;
        }
    }
    if (addresses.isEmpty())
        return record;
    QProcess addr2line;
    addr2line.start(QStringLiteral("addr2line"),
                    QStringList{QStringLiteral("-C"), QStringLiteral("-f"), QStringLiteral("-e"), program} + addresses);
    if (!addr2line.waitForFinished(30000))
        return record;
    const QStringList answers = QString::fromUtf8(addr2line.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (int i = 0; i < rows.size() && 2 * i + 1 < answers.size(); ++i) {
        const auto match = frame.match(lines[rows[i]]);
        lines[rows[i]] = match.captured(1) + answers[2 * i] + QStringLiteral(" at ") + answers[2 * i + 1];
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
        const QString record = end < 0 ? log.mid(from) : log.mid(from, end - from);
        records << symbolised(record, program);
        from = end < 0 ? -1 : log.indexOf(recordStart, end);
    }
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
