#pragma once

// The speech side of a container: the installed-model store (rows in the
// record store, files under the models root), the model catalog and
// downloader of the model hub, and the question whether the batch engine can
// run. Engines themselves are picked per run by the engine selector, so a
// model installed, repaired or made default takes effect at the next run.
//
// Building never fails: a host that cannot run the engine, a missing default
// model and a broken one all leave the engine unavailable with that reason
// (engineAvailability()), never a stand-in engine that makes up transcripts.

#include "Corvane/App/EngineAvailability.h"

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>

namespace Corvane {

class HttpSession;
class ModelCatalog;
class ModelContainer;
class ModelDownloader;
class ModelStore;
class UserDefaults;
class WhisperPrewarmCoordinator;

struct TranscriptionServices
{
    std::shared_ptr<ModelContainer> modelContainer; // keeps the store's context alive
    std::shared_ptr<HttpSession> network;           // the model hub's
    std::shared_ptr<ModelStore> modelStore;
    std::shared_ptr<ModelCatalog> modelCatalog;
    std::shared_ptr<ModelDownloader> modelDownloader;
    QUrl modelsRoot;
    bool isCapableHost = false;
    bool isDemo = false;

    // Main thread; never throws for the reasons above (a failing model-store
    // listing propagates).
    QCoro::Task<EngineAvailability> engineAvailability(WhisperPrewarmCoordinator *prewarm = nullptr) const;

    static TranscriptionServices production(std::shared_ptr<ModelContainer> modelContainer,
                                            const UserDefaults &defaults);
    static TranscriptionServices demo();
};

} // namespace Corvane
