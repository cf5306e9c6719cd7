#pragma once

// While any capture records or is paused, the login manager's sleep and
// shutdown delay is held; when the system shuts down meanwhile, the
// application quits the way Quit does, which keeps every recording. Without
// this, the end of a session would stop the program wherever it was.
//
//   RecordingShutdownGuard guard(*services->recording.activeRecordings,
//                                std::make_unique<ShutdownInhibitor>(), [] { QCoreApplication::quit(); });

#include "Platform/DBus/ShutdownInhibitor.h"

#include <QObject>

#include <functional>
#include <memory>

namespace Corvane {

class ActiveRecordingsCoordinator;

class RecordingShutdownGuard : public QObject
{
    Q_OBJECT
public:
    RecordingShutdownGuard(ActiveRecordingsCoordinator &recordings, std::unique_ptr<ShutdownInhibitor> inhibitor,
                           std::function<void()> quit, QObject *parent = nullptr);
    ~RecordingShutdownGuard() override;

    const ShutdownInhibitor &inhibitor() const { return *m_inhibitor; }

private:
    void follow();

    ActiveRecordingsCoordinator &m_recordings;
    std::unique_ptr<ShutdownInhibitor> m_inhibitor;
    std::function<void()> m_quit;
};

} // namespace Corvane
