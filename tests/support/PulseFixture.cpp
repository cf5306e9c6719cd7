/*
 * Runs a pulseaudio daemon on a Unix socket in a temporary folder and drives it with the command
 * line tools pactl, pacat and paplay. start() launches the daemon, points this process's
 * PULSE_SERVER at it, polls until pactl gets an answer, then waits until the default sink's
 * monitor delivers data. Sinks, microphones and queries after that go through pactl(), while a
 * background reader per sink, held in m_keepAlive, lasts until the destructor. The destructor ends
 * the readers, then the daemon, and then resets PULSE_SERVER.
 */
#include "PulseFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace Corvane::Testing {

// Unset and empty both count as no; a value such as "0" or "false" counts as yes.
bool runningInCi()
{
    return !qEnvironmentVariableIsEmpty("CI");
}

std::unique_ptr<PulseFixture> PulseFixture::start(QString *reason)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    // pactl is checked up front because the readiness poll below already depends on it.
    if (daemon.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
        *reason = QStringLiteral("the pulseaudio and pactl programs are not installed");
        return nullptr;
    }
    // From here an early return runs the destructor, which ends whatever was started so far. m_dir
    // is declared first and so destroyed last: the folder goes after the processes that write into
    // it.
    std::unique_ptr<PulseFixture> fixture(new PulseFixture);
    if (!fixture->m_dir.isValid()) {
        *reason = QStringLiteral("no temporary folder");
        return nullptr;
    }
    const QString root = fixture->m_dir.path();
    const QString runtime = root + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // mkpath leaves the mode to the umask, while a runtime folder is expected to be open to its
    // owner only (0700).
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString socket = root + QStringLiteral("/native");
    fixture->m_address = QStringLiteral("unix:") + socket;

    fixture->m_daemon = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    // Only the daemon's copy of the environment loses these, so it inherits no pointer to a sound
    // server or session bus outside the folder.
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // With a display, parallel daemons race over the X11 root window's
    // server properties and some never answer; the tests need no X11 here.
    env.remove(QStringLiteral("DISPLAY"));
    fixture->m_daemon->setProcessEnvironment(env);
    fixture->m_daemon->setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to a file rather than a pipe: nobody has to drain it while the daemon runs, and
    // the failure message below can quote its end.
    fixture->m_daemon->setStandardOutputFile(root + QStringLiteral("/daemon.log"));
    // -n skips the default startup script, so just the modules named here are loaded and no
    // hardware is probed. Without --daemonize=no the daemon would fork away from the process that
    // the destructor terminates.
    fixture->m_daemon->start(daemon,
                             {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                              QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                              QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-target=stderr"),
                              QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                              QStringLiteral("--load=module-null-sink sink_name=out"),
                              QStringLiteral("--load=module-always-sink")});
    if (!fixture->m_daemon->waitForStarted(5000)) {
        *reason = QStringLiteral("pulseaudio did not start: ") + fixture->m_daemon->errorString();
        return nullptr;
    }

    // qgetenv gives an empty array for both an unset and an empty variable, so the flag keeps them
    // apart for the destructor. With two fixtures alive at once, the second saves the first one's
    // address, so they must be destroyed in reverse order.
    fixture->m_hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    fixture->m_savedServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", fixture->m_address.toLocal8Bit());

    // The limit is checked only after a failed attempt, and one pactl call may itself take 10
    // seconds, so this wait can last nearly 20.
    QDeadlineTimer deadline(10000);
    while (!fixture->pactl({QStringLiteral("info")})) {
        if (deadline.hasExpired() || fixture->m_daemon->state() != QProcess::Running) {
            QFile log(root + QStringLiteral("/daemon.log"));
            log.open(QIODevice::ReadOnly);
            *reason = QStringLiteral("pulseaudio did not answer: ") + QString::fromLocal8Bit(log.readAll()).right(400);
            return nullptr;
        }
        QThread::msleep(50);
    }
    if (!fixture->keepRendering(defaultSink())) {
        *reason = QStringLiteral("the null sink's monitor delivered no audio");
        return nullptr;
    }
    return fixture;
}

// Records the sink's monitor into a file of its own with pacat and returns true once the file has
// data. The file keeps growing while the reader runs.
bool PulseFixture::keepRendering(const QString &sinkName)
{
    const QString sink = m_dir.filePath(QStringLiteral("keepalive-") + sinkName + QStringLiteral(".raw"));
    auto reader = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), m_address);
    reader->setProcessEnvironment(env);
    reader->setStandardOutputFile(sink);
    reader->start(QStringLiteral("pacat"),
                  {QStringLiteral("--record"), QStringLiteral("--latency-msec=20"), QStringLiteral("--raw"),
                   QStringLiteral("--device=") + sinkName + QStringLiteral(".monitor")});
    if (!reader->waitForStarted(5000))
        return false;
    // Stored before the wait, so a reader that delivers nothing in time is still ended by the
    // destructor.
    m_keepAlive.push_back(std::move(reader));
    QDeadlineTimer deadline(8000);
    // A silent monitor delivers samples too, so a non-empty file shows that the sink renders, not
    // that something plays. QFileInfo caches the size, hence a new one each round.
    while (QFileInfo(sink).size() == 0) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

PulseFixture::~PulseFixture()
{
    for (auto &reader : m_keepAlive) {
        reader->kill();
        reader->waitForFinished(2000);
    }
    // m_daemon is null when start() gave up before creating it.
    if (m_daemon && m_daemon->state() == QProcess::Running) {
        m_daemon->terminate();
        if (!m_daemon->waitForFinished(3000)) {
            m_daemon->kill();
            m_daemon->waitForFinished(3000);
        }
    }
    if (m_hadServer)
        qputenv("PULSE_SERVER", m_savedServer);
    else
        qunsetenv("PULSE_SERVER");
}

// A timeout, a crash, a non-zero exit code and a pactl that cannot start all give nullopt. An
// empty string is a success, as commands that print nothing return it, so callers must test
// has_value() and not the text.
std::optional<QString> PulseFixture::pactl(const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), m_address);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::optional<uint32_t> PulseFixture::loadModule(const QString &name, const QStringList &arguments)
{
    const auto out = pactl(QStringList{QStringLiteral("load-module"), name} + arguments);
    if (!out)
        return std::nullopt;
    // The flag tells a real index 0 from output that is not a number, for which toUInt also
    // returns 0.
    bool ok = false;
    const uint32_t index = out->trimmed().toUInt(&ok);
    return ok ? std::optional<uint32_t>(index) : std::nullopt;
}

bool PulseFixture::unloadModule(uint32_t index)
{
    return pactl({QStringLiteral("unload-module"), QString::number(index)}).has_value();
}

std::optional<QString> PulseFixture::addNullSink(const QString &name)
{
    if (!loadModule(QStringLiteral("module-null-sink"), {QStringLiteral("sink_name=") + name}))
        return std::nullopt;
    if (!keepRendering(name))
        return std::nullopt;
    return name;
}

// For "mic" this makes the null sink "mic-feed" and remaps "mic-feed.monitor" into the mono source
// "mic". The feed comes first because the remap names its monitor as master. The name goes
// unquoted into the module arguments, which are split at spaces, so it must contain none.
std::optional<PulseFixture::Microphone> PulseFixture::addMicrophone(const QString &name)
{
    const QString feed = name + QStringLiteral("-feed");
    if (!addNullSink(feed))
        return std::nullopt;
    if (!loadModule(QStringLiteral("module-remap-source"),
                    {QStringLiteral("master=") + feed + QStringLiteral(".monitor"),
                     QStringLiteral("source_name=") + name, QStringLiteral("channels=1"),
                     QStringLiteral("source_properties=device.description=") + name}))
        return std::nullopt;
    return Microphone{name, feed};
}

bool PulseFixture::isRecordedFrom(const QString &name, const QString &application) const
{
    return recordingStreams(name, application) > 0;
}

// Looks up the source's index by name, then counts the stream blocks that carry both that index
// and the application's name. 0 also stands for an unknown source or a failed pactl call, so it
// does not prove that nobody records.
int PulseFixture::recordingStreams(const QString &name, const QString &application) const
{
    // "index name driver spec state", one line per source.
    const auto sources = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")});
    if (!sources)
        return 0;
    QString index;
    for (const QString &line : sources->split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList columns = line.split(u'\t');
        // The whole column must match: "mic" must not pick up the row of "mic-feed.monitor".
        if (columns.size() > 1 && columns.at(1) == name)
            index = columns.at(0);
    }
    if (index.isEmpty())
        return 0;
    // One block per recording stream, opened by "Source Output #n", with its
    // "Source: n" and, among its properties, the application's name.
    const auto streams = pactl({QStringLiteral("list"), QStringLiteral("source-outputs")});
    if (!streams)
        return 0;
    const QString fromSource = QStringLiteral("Source: ") + index;
    const QString byApplication = QStringLiteral("application.name = \"%1\"").arg(application);
    int count = 0;
    for (const QString &block : streams->split(QStringLiteral("Source Output #"), Qt::SkipEmptyParts)) {
        QStringList lines = block.split(u'\n');
        for (QString &line : lines)
            line = line.trimmed();
        // Whole trimmed lines are compared, so "Source: 1" does not match a stream on "Source:
        // 12".
        if (lines.contains(fromSource) && lines.contains(byApplication))
            ++count;
    }
    return count;
}

bool PulseFixture::setDefaultSink(const QString &name)
{
    return pactl({QStringLiteral("set-default-sink"), name}).has_value();
}

std::optional<PulseFixture::Microphone> PulseFixture::addDefaultMicrophone(const QString &name)
{
    auto microphone = addMicrophone(name);
    if (!microphone || !setDefaultSource(microphone->sourceName))
        return std::nullopt;
    return microphone;
}

bool PulseFixture::setDefaultSource(const QString &name)
{
    return pactl({QStringLiteral("set-default-source"), name}).has_value();
}

// Empty when pactl fails.
QString PulseFixture::defaultSinkName() const
{
    return pactl({QStringLiteral("get-default-sink")}).value_or(QString()).trimmed();
}

// Never null, even when paplay did not start, so check the process itself. Keep the returned
// pointer for as long as the sound should play: destroying a running QProcess kills it.
std::unique_ptr<QProcess> PulseFixture::play(const QString &file, const QString &sinkName,
                                             const QString &applicationId, const QString &applicationName) const
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), m_address);
    process->setProcessEnvironment(env);
    // Half a second of sound queued in the server: with a short buffer, a
    // player the scheduler leaves waiting (a busy machine) lets the sink
    // run dry, and the silence it renders lands in the middle of words, as
    // no microphone would deliver them. The queue only adds room; playback
    // still starts at once and runs at real time.
    QStringList arguments{QStringLiteral("--latency-msec=500"), QStringLiteral("--device=") + sinkName};
    // An applicationName without an applicationId is ignored.
    if (!applicationId.isEmpty())
        arguments << QStringLiteral("--property=application.id=") + applicationId
                  << QStringLiteral("--property=application.name=")
                         + (applicationName.isEmpty() ? applicationId : applicationName);
    process->start(QStringLiteral("paplay"), arguments << file);
    process->waitForStarted(5000);
    return process;
}

// The timeout must exceed the sound's length, since playback runs in real time: a 40 second file
// with the default 30000 returns false, and paplay is killed as `process` goes out of scope.
bool PulseFixture::playAndWait(const QString &file, const QString &sinkName, int timeoutMs) const
{
    auto process = play(file, sinkName);
    return process->waitForFinished(timeoutMs) && process->exitStatus() == QProcess::NormalExit
        && process->exitCode() == 0;
}

} // namespace Corvane::Testing
