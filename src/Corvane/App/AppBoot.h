#pragma once

// The start-up sequence, shared by every window: one boot per launch, however
// many windows ask for it. start() begins it (or, after a failure, begins it
// again: the retry of the blocking error screen); every other caller waits for
// the same outcome through ready() or the state.
//
//  idle → booting → ready      the container is stored; the start-up work
//                              (migrations, then migrated() for automation, seeds, the meeting and dictation
//                              services, the transcriptions a previous run
//                              left pending, watched folders, the spool,
//                              the background ingest registration,
//                              memory pressure) then runs on, and
//                              startupWorkFinished() says when it is done
//  idle → booting → failed     the container could not be built (the store
//                              cannot be opened or migrated): errorMessage()
//                              says why, the store file is left as it was,
//                              and nothing else runs until start() again
//
// A failure never swaps in the demo container; the demo runs only when the
// builder given here makes it (the explicit demo switch of the program), and
// then no migration, seed, watcher, spool drain or keychain work runs at all.
// Each start-up step handles and logs its own failure; none ends the boot.
// Main thread.

#include "Corvane/App/AppServices.h"
#include "Diagnostics/MemoryPressureLevel.h"
#include "Platform/AsyncChannel.h"
#include "Platform/Logging/Logger.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

namespace Corvane {

class WhisperPrewarmCoordinator;

class AppBoot : public QObject
{
    Q_OBJECT

public:
    enum class State { idle, booting, ready, failed };
    Q_ENUM(State)

    using Builder = std::function<QCoro::Task<std::shared_ptr<AppServices>>()>;
    // What the start-up work waits for before its last steps.
    using Gate = std::function<QCoro::Task<void>()>;

    explicit AppBoot(Builder build, QObject *parent = nullptr);
    ~AppBoot() override;

    State state() const { return m_state; }
    QString errorMessage() const { return m_errorMessage; }
    std::shared_ptr<AppServices> services() const { return m_services; }
    bool isStartupWorkFinished() const { return m_startupWorkFinished; }

    // Starts the boot when idle or failed; does nothing while booting or ready.
    void start();
    // The container once the boot is ready (at once when it already is); null
    // when the boot object goes away first. A failure is not an outcome here:
    // the caller keeps waiting for a successful retry.
    QCoro::Task<std::shared_ptr<AppServices>> ready();
    // The last start-up steps (the command helper's start, the speech
    // model's prewarm) wait for `gate` when one is set: a window that is
    // still being made and drawn goes first. Set it before the boot is ready.
    void setLateWorkGate(Gate gate) { m_lateWorkGate = std::move(gate); }
    // Runs before the container is built, on every start (the onboarding
    // pre-check); its failures are its own. Set it before start().
    void setPreCheck(Gate check) { m_preCheck = std::move(check); }
    // True once the stored data has been migrated (at once for the demo,
    // which migrates nothing): what automation may be handed.
    bool isMigrated() const { return m_migrated; }

Q_SIGNALS:
    void stateChanged();
    void startupWorkFinished();
    // The migrations of stored data have run: the library is what automation
    // (the bus interface, links) may now read and change.
    void migrated();

private:
    static QCoro::Task<void> run(QPointer<AppBoot> self);
    static QCoro::Task<void> runStartupWork(QPointer<AppBoot> self, std::shared_ptr<AppServices> services);
    static QCoro::Task<void> drainSpool(std::shared_ptr<AppServices> services);
    static QCoro::Task<void> startMeetingsAndDictation(std::shared_ptr<AppServices> services);
    static QCoro::Task<void> prewarmAtLaunch(std::shared_ptr<AppServices> services);
    static QCoro::Task<void> releasePrewarmUnderPressure(AsyncChannel<MemoryPressureLevel> levels,
                                                         std::weak_ptr<WhisperPrewarmCoordinator> prewarm);
    void setState(State state);

    Builder m_build;
    Gate m_lateWorkGate;
    Gate m_preCheck;
    bool m_migrated = false;
    State m_state = State::idle;
    QString m_errorMessage;
    std::shared_ptr<AppServices> m_services;
    std::vector<AsyncChannel<std::shared_ptr<AppServices>>> m_waiters;
    bool m_startupWorkFinished = false;
    Logger m_log;
};

} // namespace Corvane
