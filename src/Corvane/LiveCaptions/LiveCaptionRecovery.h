#pragma once

// Brings back the captions of sessions that never ended (the program was
// killed or crashed while they ran): each checkpoint left in the recovery
// folder is saved into the library as the transcript its session would have
// saved (started when the session started, under the given speaker), and the
// checkpoint goes once that save succeeded. A checkpoint that cannot be read
// or saved is logged and kept, so a later launch tries again and nothing is
// lost. Run it before any session starts. Main thread.

#include <QCoroTask>
#include <QString>

#include <memory>

namespace Corvane {

class LiveCaptionCheckpointStore;
class LiveCaptionSessionStore;

// How many sessions were recovered.
QCoro::Task<int> recoverUnfinishedCaptionSessions(std::shared_ptr<LiveCaptionSessionStore> sessions,
                                                  std::shared_ptr<LiveCaptionCheckpointStore> checkpoints,
                                                  QString speakerName, QString speakerColor);

} // namespace Corvane
