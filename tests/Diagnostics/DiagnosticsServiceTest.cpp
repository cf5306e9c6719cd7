// Diagnostic reports: file names from end times, listing a real folder,
// reports of a previous run that ended uncleanly, and the mail link (decoded
// and compared, never matched byte for byte).
#include "Diagnostics/FakeDiagnosticsService.h"
#include "Diagnostics/RealDiagnosticsService.h"
#include "Platform/Logging/Logger.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTimeZone>
#include <QUrlQuery>
#include <QCoroTimer>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace Corvane;
using Corvane::Testing::LogCapture;
using Corvane::Testing::runTask;
using Corvane::Testing::TempDir;

namespace {

// Builds a time with zero milliseconds, so it can be compared directly with times parsed from file
// names, which carry whole seconds.
QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

struct Mail
{
    QString recipient;
    QString subject;
    QString body;
};

// The query is split while still percent-encoded and each value is decoded afterwards. Otherwise
// an "&" or "=" inside the report text would be taken for a separator and cut the body short. The
// checks also pin the shape of the link: exactly two items, with the subject first.
Mail decode(const QUrl &url)
{
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(query.queryItems().size(), 2);
    EXPECT_EQ(query.queryItems().value(0).first, QStringLiteral("subject"));
    return {url.path(), query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
            query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)};
}

// Debug output is switched on because several tests count log lines. Filter rules apply to the
// whole process, so TearDown resets them for the tests that follow. The folder is only a path at
// first: a test that needs it on disk creates it by writing a file into it, and tmp must be
// declared before it.
class DiagnosticsTest : public ::testing::Test
{
protected:
    void SetUp() override { QLoggingCategory::setFilterRules(QStringLiteral("com.norrik.Corvane.*.debug=true")); }
    void TearDown() override { QLoggingCategory::setFilterRules({}); }

    TempDir tmp;
    QString folder = tmp.filePath(QStringLiteral("Corvane/diagnostics"));
};

} // namespace

TEST(DiagnosticReportTest, FileNamesAndStemsStandForTheEndTime)
{
    EXPECT_EQ(DiagnosticReport::fileNameFor(utc(2025, 1, 15, 14, 30, 0)), QStringLiteral("2025-01-15T14-30-00Z.json"));
    // Milliseconds are cut off, not rounded: 14:30:00.999 still gives 14-30-00.
    EXPECT_EQ(DiagnosticReport::fileNameFor(utc(2025, 1, 15, 14, 30, 0).addMSecs(999)),
              QStringLiteral("2025-01-15T14-30-00Z.json"));
    // The offset is in seconds, so 16:30 at 7200 is 14:30 in UTC, and the name uses UTC.
    EXPECT_EQ(DiagnosticReport::fileNameFor(QDateTime(QDate(2025, 1, 15), QTime(16, 30), QTimeZone(7200))),
              QStringLiteral("2025-01-15T14-30-00Z.json"));

    struct Case
    {
        const char *stem;
        std::optional<QDateTime> expected;
    };
    // Time parts may be separated by dashes or by colons, but the stem must be complete, in whole
    // seconds and a real date: 29 February is accepted for 2024 and refused for 2025.
    const std::vector<Case> cases = {
        {"2025-01-15T14-30-00Z", utc(2025, 1, 15, 14, 30, 0)},
        {"2025-01-15T14:30:00Z", utc(2025, 1, 15, 14, 30, 0)},
        {"2024-02-29T23-59-59Z", utc(2024, 2, 29, 23, 59, 59)},
        {"2025-02-29T10-00-00Z", std::nullopt}, // no such day
        {"2025-01-15T14-30Z", std::nullopt},
        {"2025-01-15T14-30-00.5Z", std::nullopt},
        {"2025-01-15", std::nullopt},
        {"broken", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DiagnosticReport::parseStem(QString::fromUtf8(c.stem)), c.expected) << c.stem;
}

// Six files are written and two are listed. The other four each break one rule: a different
// extension, a stem that is not a time, a leading dot, and an extension in capitals. Only the stem
// that is not a time is worth a log line, hence the count of one.
TEST_F(DiagnosticsTest, ListsParsableJsonFilesNewestFirst)
{
    const QString older = tmp.writeFile(QStringLiteral("Corvane/diagnostics/2025-01-15T14-30-00Z.json"), "{}");
    const QString newer = tmp.writeFile(QStringLiteral("Corvane/diagnostics/2025-01-16T09-05-00Z.json"),
                                        "{\"a\": 12345}");
    tmp.writeFile(QStringLiteral("Corvane/diagnostics/notes.txt"), "x");
    tmp.writeFile(QStringLiteral("Corvane/diagnostics/broken.json"), "{}");
    tmp.writeFile(QStringLiteral("Corvane/diagnostics/.2025-01-17T00-00-00Z.json"), "{}");
    tmp.writeFile(QStringLiteral("Corvane/diagnostics/2025-01-18T00-00-00Z.JSON"), "{}");

    RealDiagnosticsService service(folder);
    LogCapture log;
    const QList<DiagnosticReport> reports = runTask(service.listReports());

    ASSERT_EQ(reports.size(), 2);
    // The last field is the size in bytes: {"a": 12345} is 12 characters long.
    EXPECT_EQ(reports[0],
              (DiagnosticReport{QStringLiteral("2025-01-16T09-05-00Z"), utc(2025, 1, 16, 9, 5, 0), newer, 12}));
    EXPECT_EQ(reports[1].id, QStringLiteral("2025-01-15T14-30-00Z"));
    EXPECT_EQ(reports[1].filePath, older);
    EXPECT_EQ(log.linesContaining(QStringLiteral("un-parseable filename")).size(), 1);
}

// Reading must have no side effects: neither listing nor composing a mail may create the folder,
// and with no report there is no link at all.
TEST_F(DiagnosticsTest, AMissingFolderListsNothingAndIsNotCreated)
{
    RealDiagnosticsService service(folder);
    EXPECT_TRUE(runTask(service.listReports()).isEmpty());
    EXPECT_EQ(runTask(service.composeMailto(QStringLiteral("support@example.com"))), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(DiagnosticsTest, MailCarriesThePayloadUpToTwoThousandCharacters)
{
    struct Case
    {
        const char *name;
        QString payload;
        QString expectedText; // the body before its closing line
        bool truncated;
    };
    // Written as a letter plus a combining accent, so 2001 repeats are 4002 code units. Cutting to
    // 2000 visible characters keeps 4000 units; a limit counted in code units would keep only half
    // of that.
    const QString accent = QStringLiteral("e\u0301"); // one character, two code units
    const std::vector<Case> cases = {
        {"exactly 2000", QString(2000, QLatin1Char('x')), QString(2000, QLatin1Char('x')), false},
        {"2001 cut to 2000", QString(2001, QLatin1Char('y')), QString(2000, QLatin1Char('y')), true},
        {"counted as the user sees them", accent.repeated(2001), accent.repeated(2000), true},
        {"delimiters survive", QStringLiteral("{\"a\":\"1+1 & 2=2 #x %20\"}\n— ünïcödé"),
         QStringLiteral("{\"a\":\"1+1 & 2=2 #x %20\"}\n— ünïcödé"), false},
    };
    // Each case gets its own folder, so the link can only be about the report that this case
    // wrote.
    for (const Case &c : cases) {
        TempDir dir;
        const QString path = dir.writeFile(QStringLiteral("2025-01-15T14-30-00Z.json"), c.payload.toUtf8());
        RealDiagnosticsService service(dir.path());
        const std::optional<QUrl> url = runTask(service.composeMailto(QStringLiteral("support@example.com")));
        ASSERT_TRUE(url) << c.name;
        const Mail mail = decode(*url);
        EXPECT_EQ(mail.recipient, QStringLiteral("support@example.com"));
        EXPECT_EQ(mail.subject, QStringLiteral("Corvane diagnostic report — 2025-01-15T14-30-00Z")) << c.name;
        // The closing line comes after the payload and is not part of the 2000 characters, so even
        // a truncated mail names the full path.
        const QString ending = c.truncated ? QStringLiteral("\n\n(truncated — full report at ") + path + u')'
                                           : QStringLiteral("\n\nFull report at ") + path;
        EXPECT_EQ(mail.body, c.expectedText + ending) << c.name;
        // Decoding hides how the link was written, so bare spaces are looked for in the encoded
        // form.
        EXPECT_FALSE(url->toEncoded().contains(' '));
    }
}

TEST_F(DiagnosticsTest, UnreadableOrNonTextReportsStillGiveALink)
{
    // The length is given explicitly because the data contains a zero byte, at which a plain
    // string constructor would stop. The first byte, 0xff, never occurs in valid UTF-8, so the
    // payload cannot be shown as text.
    const QString path = tmp.writeFile(QStringLiteral("Corvane/diagnostics/2025-01-15T14-30-00Z.json"),
                                       QByteArray("\xff\xfe\x00 binary", 10));
    RealDiagnosticsService service(folder);
    Mail mail = decode(*runTask(service.composeMailto(QStringLiteral("a@b.c"))));
    EXPECT_EQ(mail.body,
              QStringLiteral("(non-UTF8 payload — see ") + path + QStringLiteral(")\n\nFull report at ") + path);

    // A report that cannot be read (here: a folder with a report's name).
    QFile::remove(path);
    // The folder takes over the name of the file just removed, so the report is still found but
    // its content cannot be read. The mail then carries a placeholder and the path instead of
    // failing.
    tmp.makeDir(QStringLiteral("Corvane/diagnostics/2025-01-15T14-30-00Z.json"));
    LogCapture log;
    mail = decode(*runTask(service.composeMailto(QStringLiteral("a@b.c"))));
    EXPECT_EQ(mail.body,
              QStringLiteral("(payload read failed — see ") + path + QStringLiteral(")\n\nFull report at ") + path);
    EXPECT_EQ(log.linesContaining(QStringLiteral("composeMailto — read of")).size(), 1);
}

// Plays three runs in a row on one folder: a killed one, known only by its leftover marker, then
// one that reports it and unregisters, and then one that closes while still registered.
TEST_F(DiagnosticsTest, RegisteringSavesTheReportOfARunThatEndedUncleanly)
{
    // What a run that was killed leaves behind.
    tmp.writeFile(QStringLiteral("Corvane/diagnostics/.session.json"),
                  R"({"pid": 2147483000, "startedAt": "2025-01-15T13:00:00Z", "lastSeenAt": "2025-01-15T14:30:00Z",
                      "processMemory": {"VmHWMKiB": 812345}, "lastLogLines": ["Pipeline: step one", "Pipeline: step two"]})");

    // Held by pointer so that the test can destroy the service and create another, as a restart of
    // the application would.
    auto service = std::make_unique<RealDiagnosticsService>(folder);
    LogCapture log;
    runTask(service->registerForReports());
    // The second call must change nothing: it logs that it was skipped, and the payload is still
    // written only once.
    runTask(service->registerForReports());
    EXPECT_TRUE(service->isRegistered());
    EXPECT_EQ(log.linesContaining(QStringLiteral("already registered, skipping")).size(), 1);
    EXPECT_EQ(log.linesContaining(QStringLiteral("wrote diagnostic payload")).size(), 1);

    const QList<DiagnosticReport> reports = runTask(service->listReports());
    ASSERT_EQ(reports.size(), 1);
    // The report is named after lastSeenAt, 14:30, the last moment the killed run is known to have
    // been alive, and not after its start at 13:00.
    EXPECT_EQ(reports[0].id, QStringLiteral("2025-01-15T14-30-00Z"));
    QFile file(reports[0].filePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(report[QStringLiteral("kind")].toString(), QStringLiteral("uncleanExit"));
    EXPECT_EQ(report[QStringLiteral("timeStampBegin")].toString(), QStringLiteral("2025-01-15T13:00:00Z"));
    EXPECT_EQ(report[QStringLiteral("timeStampEnd")].toString(), QStringLiteral("2025-01-15T14:30:00Z"));
    EXPECT_EQ(report[QStringLiteral("processMemory")].toObject()[QStringLiteral("VmHWMKiB")].toInt(), 812345);
    EXPECT_EQ(report[QStringLiteral("lastLogLines")].toArray().size(), 2);
    // The other fields are carried over from the old marker, while this one is measured now, by
    // the run that does the reporting.
    EXPECT_TRUE(report[QStringLiteral("systemMemoryAtNextStart")].toObject().contains(QStringLiteral("MemTotalKiB")));

    // This run now has its own marker; a clean unregister removes it.
    QFile marker(service->sessionMarkerPath());
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    // The marker path is the same as before, so the process id shows that the old content was
    // replaced by this run's.
    EXPECT_EQ(QJsonDocument::fromJson(marker.readAll()).object()[QStringLiteral("pid")].toInteger(), getpid());
    marker.close();
    runTask(service->unregisterForReports());
    runTask(service->unregisterForReports());
    EXPECT_FALSE(QFileInfo::exists(service->sessionMarkerPath()));
    EXPECT_EQ(log.linesContaining(QStringLiteral("not currently registered, skipping")).size(), 1);

    // The next start finds nothing to report.
    service = std::make_unique<RealDiagnosticsService>(folder);
    runTask(service->registerForReports());
    // The one report is still the first run's; the clean unregister in between added none.
    EXPECT_EQ(runTask(service->listReports()).size(), 1);
    // Closing the application with sharing on is a clean end too.
    const QString markerPath = service->sessionMarkerPath();
    EXPECT_TRUE(QFileInfo::exists(markerPath));
    // No unregister comes first: destroying the service has to remove the marker itself. The path
    // was copied beforehand because the service can no longer be asked for it.
    service.reset();
    EXPECT_FALSE(QFileInfo::exists(markerPath));
}

TEST_F(DiagnosticsTest, HeartbeatRecordsTheLastLogLines)
{
    RealDiagnosticsService service(folder);
    // A beat every 20 milliseconds leaves room for several within the 120 millisecond wait below.
    service.setHeartbeatInterval(std::chrono::milliseconds(20));
    runTask(service.registerForReports());
    // Logged after registration, so the marker written at the start cannot contain it; only a
    // later beat can bring it in.
    Logger::make(QStringLiteral("Pipeline")).notice(u"a line worth keeping");
    runTask(QCoro::sleepFor(std::chrono::milliseconds(120)));

    QFile marker(service.sessionMarkerPath());
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    const QJsonArray lines =
        QJsonDocument::fromJson(marker.readAll()).object()[QStringLiteral("lastLogLines")].toArray();
    // Other log lines may be kept as well, so the test looks for its own line anywhere in the
    // list.
    bool found = false;
    for (const auto &line : lines)
        found = found || line.toString().contains(QStringLiteral("a line worth keeping"));
    EXPECT_TRUE(found);
    runTask(service.unregisterForReports());
}

// A marker cut off in the middle of its JSON gives no usable times, so the end time falls back to
// the file's modification time. The second half covers a folder that cannot be created.
TEST_F(DiagnosticsTest, ABrokenMarkerIsStillReportedAndAnUncreatableFolderIsSurvived)
{
    const QString markerPath = tmp.writeFile(QStringLiteral("Corvane/diagnostics/.session.json"),
                                             "{\"pid\": 12, \"startedAt\": tru");
    ASSERT_TRUE(QFile(markerPath).open(QIODevice::ReadWrite));
    {
        QFile file(markerPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // QFile can set a file time only while the file is open. The scope closes it before the
        // service looks, and 08:00 on 1 March 2025 becomes the report's id.
        ASSERT_TRUE(file.setFileTime(utc(2025, 3, 1, 8, 0, 0), QFileDevice::FileModificationTime));
    }
    RealDiagnosticsService service(folder);
    runTask(service.registerForReports());
    const QList<DiagnosticReport> reports = runTask(service.listReports());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].id, QStringLiteral("2025-03-01T08-00-00Z"));
    runTask(service.unregisterForReports());

    // A file where the folder should be: logged, nothing thrown, nothing listed.
    tmp.writeFile(QStringLiteral("blocked"), "x");
    // The parent "blocked" is an ordinary file, so no directory can be made beneath it.
    // Registering, listing and unregistering must all get through that.
    RealDiagnosticsService blocked(tmp.filePath(QStringLiteral("blocked/diagnostics")));
    LogCapture log;
    runTask(blocked.registerForReports());
    EXPECT_EQ(log.linesContaining(QStringLiteral("ensureDirectoryExists")).size(), 1);
    EXPECT_TRUE(runTask(blocked.listReports()).isEmpty());
    runTask(blocked.unregisterForReports());
}

TEST(FakeDiagnosticsServiceTest, ComposesFromTheGivenReportsWithoutFiles)
{
    FakeDiagnosticsService empty({}, QStringLiteral("/nowhere"));
    EXPECT_EQ(runTask(empty.composeMailto(QStringLiteral("a@b.c"))), std::nullopt);

    const DiagnosticReport first{QStringLiteral("2025-01-15T14-30-00Z"), utc(2025, 1, 15, 14, 30, 0),
                                 QStringLiteral("/nowhere/2025-01-15T14-30-00Z.json"), 512};
    // Later than the first report, so a newest-first sort would swap the two and the order check
    // below would notice.
    const DiagnosticReport second{QStringLiteral("2025-01-16T00-00-00Z"), utc(2025, 1, 16, 0, 0, 0),
                                  QStringLiteral("/nowhere/2025-01-16T00-00-00Z.json"), 1};
    FakeDiagnosticsService fake({first, second}, QStringLiteral("/nowhere"));
    EXPECT_EQ(runTask(fake.listReports()), (QList<DiagnosticReport>{first, second})); // as given, unsorted
    EXPECT_EQ(fake.diagnosticsDirectory(), QStringLiteral("/nowhere"));

    const Mail mail = decode(*runTask(fake.composeMailto(QStringLiteral("a@b.c"))));
    // The mail is about the first report in the list as given, and its size of 512 stands in for
    // the content, since the fake reads no file.
    EXPECT_EQ(mail.body, QStringLiteral("(fake report body — 512 bytes)\n\nFull report at ") + first.filePath);

    EXPECT_FALSE(fake.isRegistered());
    runTask(fake.registerForReports());
    EXPECT_TRUE(fake.isRegistered());
    runTask(fake.unregisterForReports());
    EXPECT_FALSE(fake.isRegistered());
}

TEST_F(DiagnosticsTest, APayloadThatCannotBeWrittenIsLoggedAndTheOthersAreSaved)
{
    // A folder occupies the first payload's file name, so its write fails.
    tmp.makeDir(QStringLiteral("Corvane/diagnostics/2025-01-15T14-30-00Z.json"));
    RealDiagnosticsService service(folder);
    LogCapture log;
    // The payload that fails comes first, so finding the second one on disk shows that a failed
    // write does not stop the rest.
    service.receivePayloads(
        {{utc(2025, 1, 15, 14, 30, 0), "{\"first\": 1}"}, {utc(2025, 1, 16, 9, 5, 0), "{\"second\": 2}"}});

    EXPECT_EQ(log.linesContaining(QStringLiteral("didReceive — write to")).size(), 1);
    EXPECT_EQ(tmp.readFile(QStringLiteral("Corvane/diagnostics/2025-01-16T09-05-00Z.json")),
              QByteArray("{\"second\": 2}"));
    // The obstacle is left as it was: the service neither removes nor replaces the folder to make
    // room for its file.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/2025-01-15T14-30-00Z.json")).isDir());
    // A later payload with the same end time replaces the earlier file.
    service.receivePayloads({{utc(2025, 1, 16, 9, 5, 0), "{\"again\": 3}"}});
    EXPECT_EQ(tmp.readFile(QStringLiteral("Corvane/diagnostics/2025-01-16T09-05-00Z.json")),
              QByteArray("{\"again\": 3}"));
}
