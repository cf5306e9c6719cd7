// The real `corvane` program from launch to a booted container, over a
// library of 10 000 transcripts in a temporary XDG home (aim: under 1 s), and
// the resident memory of the idle program after boot (aim: under 150 MB,
// reported as the counter "rss_mb"). Needs a session bus (and a display, or
// QT_QPA_PLATFORM=offscreen):
//
//   build/bench/App/bench_app_start
#include "Corvane/App/SingleInstance.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContext.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace Corvane;

namespace {

constexpr int kTranscripts = 10'000;

void fillLibrary(const QString &dataHome)
{
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    auto container = ModelContainerFactory::makePersistentContainer();
    auto &context = container->mainContext();
    for (int i = 0; i < kTranscripts; ++i) {
        auto recording = Recording::make();
        recording->setTranscript(Transcript::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(),
                                                  QStringLiteral("en"), QStringLiteral("base"),
                                                  TranscriptStatus::complete));
        context.insert(recording);
    }
    context.save();
}

QString bootState()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(SingleInstance::defaultServiceName), QString::fromLatin1(SingleInstance::objectPath),
        QString::fromLatin1(SingleInstance::interfaceName), QStringLiteral("BootState"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2'000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        ? reply.arguments().constFirst().toString()
        : QString();
}

double residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toDouble() / 1024.0;
    }
    return 0;
}

void ColdStartToBootedContainer(benchmark::State &state)
{
    QTemporaryDir home;
    const QString dataHome = home.filePath(QStringLiteral("data"));
    fillLibrary(dataHome);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    double rss = 0;
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        program.start(QStringLiteral(CORVANE_PROGRAM), {});
        while (bootState() != QLatin1String("ready") && clock.elapsed() < 60'000)
            QThread::msleep(5);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        QThread::msleep(500); // idle after boot
        rss = residentMegabytes(program.processId());
        program.terminate();
        program.waitForFinished(10'000);
        while (QDBusConnection::sessionBus().interface()->isServiceRegistered(
                   QString::fromLatin1(SingleInstance::defaultServiceName)))
            QThread::msleep(5);
        state.ResumeTiming();
    }
    state.counters["rss_mb"] = rss;
}

} // namespace

BENCHMARK(ColdStartToBootedContainer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
