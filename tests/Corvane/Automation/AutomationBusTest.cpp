// The bus interface in this process, called from a second connection as
// another program would: answers wait for the work (delayed replies) while
// the event loop keeps running, failures carry the mapped error names, and
// nothing runs before the services are installed. The client's own failures
// (usage, nobody answering) are checked here too.
#include "Corvane/Automation/AutomationBus.h"
#include "Corvane/Automation/AutomationClient.h"
#include "Corvane/Automation/AutomationErrorTable.h"
#include "Platform/LocalPath.h"
#include "Platform/RegularFile.h"

#include "AutomationFixture.h"

#include "support/RunTask.h"

#include <QDBusConnection>
#include <QFile>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

class AutomationBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus in this run";
        ASSERT_TRUE(bus->registerOnSessionBus());
    }

    void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("automation-test-caller")); }

    // Calls the interface from another connection and waits for the answer
    // with the event loop running (the work runs on it).
    QDBusMessage call(const QString &method, const QVariantList &arguments = {},
                      std::chrono::milliseconds timeout = 10s)
    {
        QDBusConnection caller = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                               QStringLiteral("automation-test-caller"));
        QDBusMessage message = QDBusMessage::createMethodCall(
            QDBusConnection::sessionBus().baseService(), QString::fromLatin1(AutomationBus::objectPath),
            QString::fromLatin1(AutomationBus::interfaceName), method);
        message.setArguments(arguments);
        QDBusPendingCall pending = caller.asyncCall(message, int(timeout.count()));
        EXPECT_TRUE(waitUntil([&] { return pending.isFinished(); }, timeout + 5s)) << method.toStdString();
        return pending.reply();
    }

    static QString errorNameOf(AutomationErrorCode code)
    {
        return QString::fromLatin1(AutomationErrorTable::mapping(code).busErrorName);
    }

    AutomationFixture fixture;
    std::unique_ptr<AutomationBus> bus = std::make_unique<AutomationBus>();
};

} // namespace

TEST_F(AutomationBusTest, AnswersServicesNotAvailableUntilInstalled)
{
    const QDBusMessage reply = call(QStringLiteral("Search"), {QStringLiteral("x")});
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName(), errorNameOf(AutomationErrorCode::servicesNotAvailable));
    // Even a call with a bad parameter: the services are checked first.
    EXPECT_EQ(call(QStringLiteral("Export"), {QStringLiteral("nope"), QString()}).errorName(),
              errorNameOf(AutomationErrorCode::servicesNotAvailable));
}

TEST_F(AutomationBusTest, SearchAndExportAnswerWithTheirResultsOrMappedErrors)
{
    bus->install(fixture.operations);
    const auto transcript = fixture.addTranscript(QStringLiteral("Design review"), {QStringLiteral("colours")});
    fixture.hits = {hitOf(*transcript, 0.8, QStringLiteral("colours"))};

    const QDBusMessage found = call(QStringLiteral("Search"), {QStringLiteral("colours")});
    ASSERT_EQ(found.type(), QDBusMessage::ReplyMessage) << found.errorMessage().toStdString();
    const QJsonArray entities = QJsonDocument::fromJson(found.arguments().value(0).toString().toUtf8()).array();
    ASSERT_EQ(entities.size(), 1);
    EXPECT_EQ(entities.at(0).toObject().value("title").toString(), QStringLiteral("Design review"));

    const QString folder = fixture.folders.makeDir(QStringLiteral("notes"));
    const QDBusMessage exported = call(QStringLiteral("Export"), {uuidText(transcript->id()), folder});
    ASSERT_EQ(exported.type(), QDBusMessage::ReplyMessage) << exported.errorMessage().toStdString();
    EXPECT_EQ(exported.arguments().value(0).toString(), folder + QStringLiteral("/Design review.md"));

    const struct
    {
        QString method;
        QVariantList arguments;
        AutomationErrorCode code;
    } failures[] = {
        {QStringLiteral("Export"), {QStringLiteral("not-an-id"), folder}, AutomationErrorCode::missingParameter},
        {QStringLiteral("Export"), {uuidText(QUuid::createUuid()), folder}, AutomationErrorCode::transcriptNotFound},
        {QStringLiteral("Export"), {uuidText(transcript->id()), QString()}, AutomationErrorCode::vaultNotConfigured},
        {QStringLiteral("Search"), {QString()}, AutomationErrorCode::missingParameter},
        {QStringLiteral("Transcript"), {QStringLiteral("x")}, AutomationErrorCode::missingParameter},
        {QStringLiteral("Suggest"), {QStringLiteral("podcasts")}, AutomationErrorCode::invalidParameter},
    };
    for (const auto &failure : failures) {
        SCOPED_TRACE(failure.method.toStdString());
        const QDBusMessage reply = call(failure.method, failure.arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), errorNameOf(failure.code)) << reply.errorMessage().toStdString();
    }
}

TEST_F(AutomationBusTest, TranscribeAnswersWhenTheRunEndsAndNavigationActsAtOnce)
{
    bus->install(fixture.operations);
    const QString audio = fixture.folders.writeFile(QStringLiteral("idea.ogg"), "OggS");
    const QDBusMessage done = call(QStringLiteral("Transcribe"), {audio});
    ASSERT_EQ(done.type(), QDBusMessage::ReplyMessage) << done.errorMessage().toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(done.arguments().value(0).toString().toUtf8()).object().value("title").toString(),
              QStringLiteral("idea"));

    fixture.transcriptionSucceeds = false;
    EXPECT_EQ(call(QStringLiteral("Transcribe"), {audio}).errorName(),
              errorNameOf(AutomationErrorCode::pipelineFailed));

    EXPECT_EQ(call(QStringLiteral("NewVoiceMemo"), {QStringLiteral("Groceries")}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(fixture.coordinator.pendingVoiceMemoTitle(), QStringLiteral("Groceries"));
    const QDBusMessage last = call(QStringLiteral("OpenLastTranscript"));
    ASSERT_EQ(last.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(fixture.coordinator.selection(), SidebarDestination::of(SidebarDestination::Case::transcriptions));
}

// A path that is no readable file is the caller's unreadable file on the
// bus too, the same failure the client turns into its exit code.
TEST_F(AutomationBusTest, TranscribeOfSomethingThatIsNoReadableFileAnswersFileNotReadable)
{
    bus->install(fixture.operations);
    const QString paths[] = {
        fixture.folders.makeFifo(QStringLiteral("pipe.wav")),
        QStringLiteral("/dev/zero"),
        fixture.folders.makeDir(QStringLiteral("calls")),
    };
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QDBusMessage reply = call(QStringLiteral("Transcribe"), {path});
        EXPECT_EQ(reply.errorName(), errorNameOf(AutomationErrorCode::fileNotReadable))
            << reply.errorMessage().toStdString();
    }
    EXPECT_TRUE(fixture.transcribed.empty());
}

// What the client sends for a name that is not UTF-8 crosses the bus and
// reaches the run as that very file.
TEST_F(AutomationBusTest, TranscribeTakesTheClientsTargetForANameThatIsNotUtf8)
{
    bus->install(fixture.operations);
    const QString name = LocalPath::decode("caf\xE9 \xFF.wav");
    // Made through its bytes: QFile would write the name as UTF-8.
    RegularFile::writeAtomically(fixture.folders.path() + QLatin1Char('/') + name, QByteArray());
    const QString target = AutomationClient::transcribeTarget(fixture.folders.path(), name);
    const QDBusMessage done = call(QStringLiteral("Transcribe"), {target});
    ASSERT_EQ(done.type(), QDBusMessage::ReplyMessage) << done.errorMessage().toStdString();
    ASSERT_EQ(fixture.transcribed.size(), 1u);
    EXPECT_EQ(LocalPath::encode(LocalPath::fromUrl(fixture.transcribed[0].first)),
              QFile::encodeName(fixture.folders.path()) + "/caf\xE9 \xFF.wav");
}

// A call with an argument of tens of megabytes (more than the bus library
// takes in at once by default) is refused before anything uses it, and the
// bus goes on answering.
TEST_F(AutomationBusTest, OversizedArgumentsAreRefusedAndTheBusKeepsAnswering)
{
    bus->install(fixture.operations);
    const auto transcript = fixture.addTranscript(QStringLiteral("Design review"), {QStringLiteral("colours")});
    fixture.hits = {hitOf(*transcript, 0.8, QStringLiteral("colours"))};
    const struct
    {
        QString method;
        QVariantList arguments;
    } oversized[] = {
        // One byte array may hold at most 64 MiB on the bus; a string is over
        // the bus library's usual 63 MiB intake on its own.
        {QStringLiteral("TranscribeData"), {QStringLiteral("big.wav"), QByteArray(60 * 1024 * 1024, 'x')}},
        {QStringLiteral("Search"), {QString(70 * 1024 * 1024, QLatin1Char('q'))}},
        {QStringLiteral("Search"), {QString(5 * 1024 * 1024, QLatin1Char('q'))}},
        {QStringLiteral("Lookup"), {QStringLiteral("transcripts"), QStringList(1024, QString(8 * 1024, u'x'))}},
    };
    for (const auto &c : oversized) {
        SCOPED_TRACE(c.method.toStdString());
        const QDBusMessage refused = call(c.method, c.arguments, 120s);
        EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(refused.errorName(), errorNameOf(AutomationErrorCode::invalidParameter))
            << refused.errorMessage().toStdString();
        EXPECT_TRUE(fixture.transcribed.empty());

        const QDBusMessage found = call(QStringLiteral("Search"), {QStringLiteral("colours")});
        ASSERT_EQ(found.type(), QDBusMessage::ReplyMessage) << found.errorMessage().toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(found.arguments().value(0).toString().toUtf8()).array().size(), 1);
    }
}

namespace {

// Answers the automation interface in place of the app, with whatever text it
// is given, on a thread of its own (the client blocks while it waits).
class ImpostorAutomation : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norrik.Corvane.Automation")

public:
    QString answer;
    QString errorName; // set: every search fails with this error

public Q_SLOTS:
    Q_SCRIPTABLE QString Search(const QString &)
    {
        if (!errorName.isEmpty())
            sendErrorReply(errorName, QStringLiteral("failed as asked"));
        return answer;
    }
    Q_SCRIPTABLE QString Suggest(const QString &) { return answer; }
    Q_SCRIPTABLE QString OpenLastTranscript() { return answer; }
};

} // namespace

// The client reads what the bus answers like any other outside JSON: an
// answer that is no JSON, too deep, or not the expected kind is an error
// with its own exit code, never an empty result reported as success.
TEST(AutomationClient, AnAnswerThatDoesNotReadIsAnErrorNotAnEmptyResult)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus in this run";
    const QString serviceName = QStringLiteral("com.norrik.Corvane.Impostor%1").arg(QCoreApplication::applicationPid());
    QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
    ASSERT_TRUE(service.registerService(serviceName));
    QThread thread;
    thread.start();
    ImpostorAutomation impostor;
    impostor.moveToThread(&thread);
    ASSERT_TRUE(service.registerObject(QString::fromLatin1(AutomationBus::objectPath), &impostor,
                                       QDBusConnection::ExportScriptableSlots));

    const int unreadable = AutomationErrorTable::mapping(AutomationErrorCode::pipelineFailed).exitCode;
    const struct
    {
        const char *name;
        QStringList arguments;
        QString answer;
        int exitCode;
        QString output; // the lines written, joined
    } cases[] = {
        {"a list",
         {QStringLiteral("search"), QStringLiteral("x")},
         QStringLiteral(R"([{"id":"A","title":"One"},{"id":"B","title":"Two"}])"),
         0,
         QStringLiteral("A\tOne|B\tTwo")},
        {"not JSON", {QStringLiteral("search"), QStringLiteral("x")}, QStringLiteral("<html>"), unreadable, {}},
        {"nested too deep",
         {QStringLiteral("search"), QStringLiteral("x")},
         QString(100000, u'[') + QString(100000, u']'),
         unreadable,
         {}},
        {"an object for a list", {QStringLiteral("search"), QStringLiteral("x")}, QStringLiteral("{}"), unreadable, {}},
        {"a list for an object", {QStringLiteral("open-last")}, QStringLiteral("[]"), unreadable, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QMetaObject::invokeMethod(
            &impostor, [&impostor, answer = c.answer] { impostor.answer = answer; }, Qt::BlockingQueuedConnection);
        QStringList lines;
        QStringList errors;
        const int exitCode = AutomationClient::run(
            c.arguments, QStringLiteral("/"), [&](const QString &line) { lines << line; },
            [&](const QString &line) { errors << line; }, serviceName);
        EXPECT_EQ(exitCode, c.exitCode) << errors.join(u'\n').toStdString();
        EXPECT_EQ(lines.join(u'|'), c.output);
        if (c.exitCode == unreadable) {
            EXPECT_TRUE(errors.join(u' ').contains(QStringLiteral("could not be read")))
                << errors.join(u' ').toStdString();
        }
    }
    service.unregisterObject(QString::fromLatin1(AutomationBus::objectPath));
    QMetaObject::invokeMethod(
        &impostor, [&impostor, &thread] { impostor.moveToThread(thread.thread()); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

// One table gives the bus error name and the exit code of every failure:
// each row's error from the bus makes the client exit with that row's code,
// and the automation guide and the manual page list exactly those codes
// beside the client's own.
TEST(AutomationClient, EveryFailureOfTheTableExitsWithItsCodeAsTheDocumentsSay)
{
    QSet<int> table{AutomationErrorTable::exitSuccess, AutomationErrorTable::exitUsage,
                    AutomationErrorTable::exitNotRunning};
    for (const AutomationErrorMapping &row : AutomationErrorTable::rows())
        table.insert(row.exitCode);
    struct Document
    {
        const char *path;
        const char *before; // the list of codes follows this, up to a full stop
    };
    for (const Document document : {Document{"/docs/automation.md", "Exit codes: "},
                                    Document{"/data/corvane.1", "EXIT STATUS "}}) {
        SCOPED_TRACE(document.path);
        QFile file(QStringLiteral(CORVANE_SOURCE_DIR) + QLatin1String(document.path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll()).simplified();
        const qsizetype from = text.indexOf(QLatin1String(document.before));
        ASSERT_GE(from, 0);
        const qsizetype start = from + qsizetype(qstrlen(document.before));
        const QString sentence = text.mid(start, text.indexOf(QLatin1Char('.'), start) - start);
        QSet<int> documented;
        const QRegularExpression number(QStringLiteral("(?:^|\\s)(\\d+)\\s"));
        for (auto match = number.globalMatch(sentence); match.hasNext();)
            documented.insert(match.next().captured(1).toInt());
        EXPECT_EQ(documented, table) << sentence.toStdString();
    }

    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus in this run";
    const QString serviceName = QStringLiteral("com.norrik.Corvane.Failing%1").arg(QCoreApplication::applicationPid());
    QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("failing"));
    ASSERT_TRUE(service.registerService(serviceName));
    QThread thread;
    thread.start();
    ImpostorAutomation impostor;
    impostor.moveToThread(&thread);
    ASSERT_TRUE(service.registerObject(QString::fromLatin1(AutomationBus::objectPath), &impostor,
                                       QDBusConnection::ExportScriptableSlots));
    const auto out = [](const QString &) {};
    for (const AutomationErrorMapping &row : AutomationErrorTable::rows()) {
        SCOPED_TRACE(row.busErrorName);
        QMetaObject::invokeMethod(
            &impostor, [&impostor, name = QString::fromLatin1(row.busErrorName)] { impostor.errorName = name; },
            Qt::BlockingQueuedConnection);
        QStringList errors;
        EXPECT_EQ(AutomationClient::run({QStringLiteral("search"), QStringLiteral("x")}, QStringLiteral("/"), out,
                                        [&](const QString &line) { errors << line; }, serviceName),
                  row.exitCode);
        EXPECT_TRUE(errors.join(u' ').contains(QStringLiteral("failed as asked"))) << errors.join(u' ').toStdString();
    }
    service.unregisterObject(QString::fromLatin1(AutomationBus::objectPath));
    QMetaObject::invokeMethod(
        &impostor, [&impostor, &thread] { impostor.moveToThread(thread.thread()); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    QDBusConnection::disconnectFromBus(QStringLiteral("failing"));
}

TEST(AutomationClient, RefusesABadCommandLineAndSaysWhenNobodyAnswers)
{
    QStringList errors;
    const auto out = [](const QString &) {};
    const auto err = [&](const QString &line) { errors << line; };
    const QStringList usageErrors[] = {
        {QStringLiteral("search")},
        {QStringLiteral("export")},
        {QStringLiteral("export"), QStringLiteral("id"), QStringLiteral("--into"), QStringLiteral("/tmp")},
        {QStringLiteral("transcribe")},
        {QStringLiteral("open-last"), QStringLiteral("extra")},
    };
    for (const QStringList &arguments : usageErrors)
        EXPECT_EQ(AutomationClient::run(arguments, QStringLiteral("/"), out, err), AutomationErrorTable::exitUsage)
            << arguments.join(' ').toStdString();

    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus in this run";
    // A command that only asks a running app (open-last and new-voice-memo
    // would start one).
    errors.clear();
    EXPECT_EQ(AutomationClient::run({QStringLiteral("search"), QStringLiteral("budget")}, QStringLiteral("/"), out, err,
                                    QStringLiteral("com.norrik.Corvane.NobodyHere")),
              AutomationErrorTable::exitNotRunning);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("not running")));
}

// File names are bytes: the arguments keep the bytes of a name that is not
// UTF-8, and such a name goes to the application as a file: URL with those
// bytes (the bus carries UTF-8 text only); other names go as plain paths.
TEST(AutomationClient, ANameThatIsNotUtf8ReachesTheApplicationByteForByte)
{
    QByteArray program = "corvane";
    QByteArray command = "transcribe";
    QByteArray name = "caf\xE9 \xFF.wav";
    char *argv[] = {program.data(), command.data(), name.data(), nullptr};
    const QStringList arguments = AutomationClient::argumentsOf(3, argv);
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_EQ(arguments.at(0), QStringLiteral("transcribe"));
    EXPECT_EQ(LocalPath::encode(arguments.at(1)), name);

    const QString target = AutomationClient::transcribeTarget(QStringLiteral("/home/ana/calls"), arguments.at(1));
    ASSERT_TRUE(target.startsWith(QStringLiteral("file:///home/ana/calls/"))) << target.toStdString();
    EXPECT_EQ(LocalPath::encode(LocalPath::fromUrl(QUrl(target, QUrl::StrictMode))),
              QByteArray("/home/ana/calls/caf\xE9 \xFF.wav"));
    EXPECT_EQ(QString::fromUtf8(target.toUtf8()), target) << "plain UTF-8 text";

    EXPECT_EQ(AutomationClient::transcribeTarget(QStringLiteral("/home/ana/calls"), QStringLiteral("../Team call.wav")),
              QStringLiteral("/home/ana/Team call.wav"));
    EXPECT_EQ(AutomationClient::transcribeTarget(QStringLiteral("/home/ana"), QStringLiteral("/srv/a.wav")),
              QStringLiteral("/srv/a.wav"));
}

#include "AutomationBusTest.moc"
