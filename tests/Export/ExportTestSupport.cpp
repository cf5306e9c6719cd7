/*
 * Gives the export tests their shared plumbing: fixture and golden files under a directory set at
 * compile time, asynchronous exports run to their end, and outside programs run with time limits.
 * A file that cannot be opened is recorded as a GoogleTest failure and not thrown, so the caller
 * carries on, while an exception from an export is passed on to the test.
 */
#include "ExportTestSupport.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <ctime>
#include <exception>

namespace Corvane::ExportTest {

QString fixturePath(const QString &fileName)
{
    return QDir(QStringLiteral(CORVANE_EXPORT_FIXTURES)).filePath(fileName);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Leaves only this function on failure; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

TranscriptExportDTO fixture(const QString &name)
{
    return TranscriptExportDTO::fromJson(readFile(fixturePath(name + QLatin1String(".json"))));
}

void expectMatchesGolden(const QByteArray &actual, const QString &goldenName)
{
    const QString path = fixturePath(goldenName);
    if (qEnvironmentVariableIntValue("CORVANE_UPDATE_GOLDEN") == 1) {
        writeFile(path, actual);
        return;
    }
    const QByteArray expected = readFile(path);
    EXPECT_EQ(actual.size(), expected.size()) << goldenName.toStdString();
    if (actual != expected) {
        // Ends at the first differing byte, or at the shorter length when one side is a prefix of
        // the other. The excerpts start up to 40 bytes earlier, but not before byte 0.
        qsizetype i = 0;
        while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
            ++i;
        ADD_FAILURE() << goldenName.toStdString() << " differs at byte " << i
                      << ":\n got: " << actual.mid(qMax<qsizetype>(0, i - 40), 120).toStdString()
                      << "\nwant: " << expected.mid(qMax<qsizetype>(0, i - 40), 120).toStdString();
    }
}

namespace {

// waitFor never returns when the awaited task throws, so the failure is
// caught inside and rethrown once the loop is done.
QCoro::Task<> capturing(QCoro::Task<> task, std::exception_ptr &failure)
{
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
}

} // namespace

void runExport(const Exporter &exporter, const TranscriptExportDTO &record, const QString &path)
{
    // Declared before the task, which keeps a reference to it across suspensions.
    std::exception_ptr failure;
    QCoro::Task<> task = capturing(exporter.exportTo(record, path), failure);
    QCoro::waitFor(task);
    if (failure)
        std::rethrow_exception(failure);
}

void setTimeZone(const char *zone)
{
    qputenv("TZ", zone);
    // Makes the C library take up the changed TZ variable.
    tzset();
}

ToolResult runTool(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    if (!input.isEmpty())
        process.write(input);
    // Signals end of input; a program that reads all of stdin would otherwise wait until the
    // timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAll()};
    }
    // A crashed program has no meaningful exit code, so it reports -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

} // namespace Corvane::ExportTest
