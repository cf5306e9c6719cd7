#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace Corvane::Testing {

// A private PulseAudio server for one test process: its own socket and
// runtime folder, a null sink "out" as the default output, nothing shared with
// other tests running in parallel. PULSE_SERVER points at it while the fixture
// lives, so every libpulse client of the process (and pactl/paplay children)
// talks to it.
class PulseFixture
{
public:
    // Starts the server. When it cannot start, returns null and explains why
    // in *reason (see CORVANE_REQUIRE_PULSE for how tests react).
    static std::unique_ptr<PulseFixture> start(QString *reason);
    ~PulseFixture();
    PulseFixture(const PulseFixture &) = delete;
    PulseFixture &operator=(const PulseFixture &) = delete;

    QString serverAddress() const { return m_address; }
    static QString defaultSink() { return QStringLiteral("out"); }

    // Runs pactl against this server; the standard output, or nullopt on failure.
    std::optional<QString> pactl(const QStringList &arguments) const;
    // Loads a module; its index, or nullopt.
    std::optional<uint32_t> loadModule(const QString &name, const QStringList &arguments = {});
    bool unloadModule(uint32_t index);

    // A new null sink; returns its name (its monitor is "<name>.monitor").
    std::optional<QString> addNullSink(const QString &name);
    // A virtual microphone: a non-monitor source that plays back whatever is
    // played into its feed sink.
    struct Microphone
    {
        QString sourceName;
        QString feedSinkName;
    };
    std::optional<Microphone> addMicrophone(const QString &name);
    // A virtual microphone made the default source, where programs record from
    // unless told otherwise.
    std::optional<Microphone> addDefaultMicrophone(const QString &name);

    // Whether the program whose PulseAudio application name is
    // `application` records from the source `name` right now.
    bool isRecordedFrom(const QString &name, const QString &application) const;
    // How many recording streams that program has open on the source `name`
    // (a recording and live recognition of the same microphone are two).
    int recordingStreams(const QString &name, const QString &application) const;

    bool setDefaultSink(const QString &name);
    bool setDefaultSource(const QString &name);
    QString defaultSinkName() const;

    // Plays a sound file into a sink (paplay); play() returns the running
    // process, playAndWait() waits until it has been played.
    // `applicationId`, when given, is the player's application.id (as a
    // desktop application names its desktop file) so that a test can tell
    // two players apart; its application.name is `applicationName`, else the id.
    std::unique_ptr<QProcess> play(const QString &file, const QString &sinkName, const QString &applicationId = {},
                                   const QString &applicationName = {}) const;
    bool playAndWait(const QString &file, const QString &sinkName, int timeoutMs = 30000) const;

private:
    PulseFixture() = default;
    // An idle null sink renders in blocks of up to two seconds, so the first
    // audio of a capture would arrive late. A low-latency reader on its
    // monitor keeps it rendering in small blocks, like a sound card.
    bool keepRendering(const QString &sinkName);

    QTemporaryDir m_dir;
    QString m_address;
    QByteArray m_savedServer;
    bool m_hadServer = false;
    std::unique_ptr<QProcess> m_daemon;
    std::vector<std::unique_ptr<QProcess>> m_keepAlive;
};

// True when the tests run under CI, where every service must be there.
bool runningInCi();

} // namespace Corvane::Testing

// Starts a private PulseAudio server into `var` (a std::unique_ptr<PulseFixture>)
// or skips the test with the reason; in CI a missing server fails the test.
#define CORVANE_REQUIRE_PULSE(var)                                                     \
    QString var##Reason;                                                               \
    auto var = ::Corvane::Testing::PulseFixture::start(&var##Reason);                  \
    if (!var) {                                                                        \
        if (::Corvane::Testing::runningInCi())                                         \
            FAIL() << "PulseAudio is required in CI: " << var##Reason.toStdString();   \
        else                                                                           \
            GTEST_SKIP() << "PulseAudio not available: " << var##Reason.toStdString(); \
    }
