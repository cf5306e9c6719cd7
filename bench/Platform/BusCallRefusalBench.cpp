// Calls far over the app's bus call limit (BusCallLimit), refused as the
// app's interfaces refuse them, and what they cost the event loop that serves
// the interface: the bus library reads and decodes each call on its own
// connection thread, so the loop only runs the handler's size check.
//
//   dbus-run-session -- build/bench/Platform/bench_bus_call_refusal
//
// Target: the longest time the serving loop goes without a turn stays well
// under 100 ms for every call (counter longest_loop_gap_ms); the round trip
// (the manual time) is the bus's and the decoding thread's.
#include "Platform/DBus/BusCallLimit.h"
#include "Platform/DBus/BusReceiveLimit.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace Corvane;

const QString kService = QStringLiteral("com.norrik.Corvane.BusCallRefusalBench");
const QString kPath = QStringLiteral("/bench");
const QString kInterface = QStringLiteral("com.norrik.Corvane.BusCallRefusalBench");

// Takes calls as the app's interfaces do: over the limit, an error at once.
class Service : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norrik.Corvane.BusCallRefusalBench")

public Q_SLOTS:
    QString Text(const QString &text) { return refusedOr(QString::number(text.size())); }
    QString List(const QStringList &items) { return refusedOr(QString::number(items.size())); }
    QString Data(const QString &name, const QByteArray &bytes)
    {
        return refusedOr(name + QString::number(bytes.size()));
    }

private:
    QString refusedOr(const QString &answer)
    {
        if (const QString refusal = BusCallLimit::refusal(message()); !refusal.isEmpty())
            sendErrorReply(QDBusError::InvalidArgs, refusal);
        return answer;
    }
};

enum class Call { smallText, tenMegabyteText, tenThousandLinks, halfMillionIds, fiftyMegabyteData };

QDBusMessage callOf(Call call)
{
    const auto make = [](const char *method, const QVariantList &arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QString::fromLatin1(method));
        message.setArguments(arguments);
        return message;
    };
    switch (call) {
    case Call::smallText:
        return make("Text", {QStringLiteral("budget")});
    case Call::tenMegabyteText:
        return make("Text", {QStringLiteral("corvane://search?q=") + QString(10 * 1024 * 1024, u'x')});
    case Call::tenThousandLinks:
        return make("List", {QStringList(10'000, QStringLiteral("corvane://search?q=budget"))});
    case Call::halfMillionIds:
        return make("List", {QStringList(500'000, QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"))});
    case Call::fiftyMegabyteData:
        return make("Data", {QStringLiteral("memo.m4a"), QByteArray(50 * 1024 * 1024, 'x')});
    }
    return {};
}

void BM_RefusedCall(benchmark::State &state)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        state.SkipWithError("no session bus: run under dbus-run-session");
        return;
    }
    BusReceiveLimit::raise(bus);
    Service service;
    if (!bus.registerService(kService) || !bus.registerObject(kPath, &service, QDBusConnection::ExportAllSlots)) {
        state.SkipWithError("the bench's name or object is taken");
        return;
    }
    const auto call = Call(state.range(0));
    const QDBusMessage message = callOf(call);
    qint64 longestGap = 0;
    bool refused = false;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer sinceTurn;
        qint64 gap = 0;
        QTimer turns;
        turns.setInterval(1);
        QObject::connect(&turns, &QTimer::timeout, [&] { gap = std::max(gap, sinceTurn.restart()); });
        QElapsedTimer roundTrip;
        QDBusMessage reply;
        QThread *caller = QThread::create([&] {
            QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                       QStringLiteral("bench-caller"));
            reply = connection.call(message, QDBus::Block, 120'000);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        sinceTurn.start();
        turns.start();
        roundTrip.start();
        caller->start();
        loop.exec();
        state.SetIterationTime(double(roundTrip.nsecsElapsed()) / 1e9);
        caller->wait();
        delete caller;
        longestGap = std::max(longestGap, gap);
        refused = reply.type() == QDBusMessage::ErrorMessage;
    }
    state.counters["longest_loop_gap_ms"] = double(longestGap);
    state.counters["refused"] = refused ? 1 : 0;
    QDBusConnection::disconnectFromBus(QStringLiteral("bench-caller"));
    bus.unregisterObject(kPath);
    bus.unregisterService(kService);
}

BENCHMARK(BM_RefusedCall)
    ->ArgNames({"call"})
    ->Arg(int(Call::smallText))
    ->Arg(int(Call::tenMegabyteText))
    ->Arg(int(Call::tenThousandLinks))
    ->Arg(int(Call::halfMillionIds))
    ->Arg(int(Call::fiftyMegabyteData))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

#include "BusCallRefusalBench.moc"
