#pragma once

// The one value that holds every long-lived service of the application,
// built once per launch and shared by every window, command and automation
// entry point. Copies share the same service instances.
//
// production() builds the groups one after the other in a fixed order over
// the on-disk store; it throws only when the store cannot be opened or
// migrated (StoreError, the file untouched) or its folder cannot be made, and
// then nothing of the container is left alive. A missing or broken speech
// model, an unreachable sound server or an empty keychain never fail it: those
// services report themselves unavailable when used.
//
// demo() runs entirely inside a private sandbox: a store in memory, fakes for
// every recorder, engine, model store and credential store, watched folders
// and spool in a temporary folder, and its own settings file there. It is only
// ever built on an explicit request, never as a fallback for a failed launch.

#include "Corvane/App/AIServices.h"
#include "Corvane/App/DiagnosticsServices.h"
#include "Corvane/App/IntegrationsServices.h"
#include "Corvane/App/LifecycleServices.h"
#include "Corvane/App/PersistenceServices.h"
#include "Corvane/App/RecordingServices.h"
#include "Corvane/App/TranscriptionServices.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class QTemporaryDir;

namespace Corvane {

class UserDefaults;

struct AppServices
{
    // The demo's own folder and settings file; declared first so they outlive
    // every service built over them.
    std::shared_ptr<QTemporaryDir> demoSandbox;
    std::shared_ptr<UserDefaults> demoDefaults;
    UserDefaults *defaults = nullptr; // the settings the services were built over
    bool isDemo = false;

    PersistenceServices persistence;
    RecordingServices recording;
    TranscriptionServices transcription;
    AIServices ai;
    IntegrationsServices integrations;
    DiagnosticsServices diagnostics;
    LifecycleServices lifecycle;

    struct Options
    {
        QString helperDirectory; // where corvane-watch-helper lies; the program's folder by default
    };

    // `defaults` must outlive the container.
    static QCoro::Task<std::shared_ptr<AppServices>> production(UserDefaults &defaults, Options options = {});
    static std::shared_ptr<AppServices> demo();
};

} // namespace Corvane
