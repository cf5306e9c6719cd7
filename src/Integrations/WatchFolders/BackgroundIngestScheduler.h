#pragma once

// Runs one watch-folder ingest pass at a time in the background and logs how
// it ended. The pass is a closure given at construction that consults its
// cancellation test between files and returns how many it handled; the
// scheduler knows nothing of folders. On Linux there is no system scheduler
// to register with: submit() starts the pass at once, in this process.

#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace Corvane {

class BackgroundIngestScheduler : public QObject
{
    Q_OBJECT

public:
    static constexpr char taskIdentifier[] = "com.norrik.Corvane.watchFolderIngest";

    using Pass = std::function<QCoro::Task<int>(std::function<bool()> isCancelled)>;

    explicit BackgroundIngestScheduler(Pass runIngest, QObject *parent = nullptr);
    ~BackgroundIngestScheduler() override;

    void registerTask();
    // Starts a pass and returns once it has started. Throws
    // BackgroundIngestError (alreadyInFlight) while one runs.
    void submit();
    // Asks the running pass to stop before its next file.
    void cancel();
    bool isInFlight() const { return m_inFlight; }

Q_SIGNALS:
    void passEnded();

private:
    static QCoro::Task<void> runPass(QPointer<BackgroundIngestScheduler> self, Pass pass,
                                     std::shared_ptr<bool> cancelled, CancellationToken token);

    Pass m_runIngest;
    std::shared_ptr<bool> m_cancelled = std::make_shared<bool>(false);
    CancellationSource m_cancellation;
    bool m_inFlight = false;
};

} // namespace Corvane
