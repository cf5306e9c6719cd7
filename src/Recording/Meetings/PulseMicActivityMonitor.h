#pragma once

// Watches whether the default input (the PulseAudio source that is the
// default when start() runs) is being recorded by another program, and
// reports each change from unused to used and back. Recording streams of
// this process (our own captures) and paused streams do not count. The
// monitor stays on the source it found at start(); a new default is picked
// up by stop() and start(). A change to "used" names the first program
// that records (its desktop-file id, else its executable name).

#include "Platform/Logging/Logger.h"
#include "Recording/Meetings/MeetingDetectors.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

namespace Corvane {

class PulseContext;

class PulseMicActivityMonitor final : public QObject, public MicActivityMonitor
{
    Q_OBJECT

public:
    // `sourceName`: the input to watch; empty for the default input at start().
    explicit PulseMicActivityMonitor(std::shared_ptr<PulseContext> pulse, QString sourceName = {},
                                     QObject *parent = nullptr);
    ~PulseMicActivityMonitor() override;

    AsyncChannel<MicActivityEvent> events() const override { return m_events; }
    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;

    bool isObserving() const { return m_observedSource.has_value(); }
    // The programs recording from the observed input now: each one's
    // desktop-file id, else its executable name, else its client name.
    QStringList activeApplications() const;
    const QString &observedSourceName() const { return m_observedSourceName; }

private:
    void update();

    std::shared_ptr<PulseContext> m_pulse;
    QString m_sourceName;
    AsyncChannel<MicActivityEvent> m_events;
    std::optional<uint32_t> m_observedSource;
    QString m_observedSourceName;
    bool m_active = false;
    QMetaObject::Connection m_subscription;
    Logger m_log;
};

} // namespace Corvane
