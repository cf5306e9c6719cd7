#pragma once

// What ties the other groups together at run time: the application event bus
// and the pipeline factory, which makes a new recording pipeline over the
// container's store, microphone recorder, model store, bus and error
// analytics for each run (a watched file, a spool entry, a capture).
//
// The meeting lifecycle, launchers, hotkeys and dictation join this group as
// their services land.

#include <functional>
#include <memory>

namespace Corvane {

class AppCoordinator;
class AppEventBus;
class PipelineFactory;
class RecordingPipeline;
class SearchIndexer;
class UserDefaults;
struct AIServices;
struct DiagnosticsServices;
struct IntegrationsServices;
struct PersistenceServices;
struct RecordingServices;
struct TranscriptionServices;

struct LifecycleServices
{
    using PipelineFactory = std::function<std::unique_ptr<RecordingPipeline>()>;

    std::shared_ptr<AppEventBus> appEventBus;
    std::shared_ptr<AppCoordinator> appCoordinator; // "home" selected
    PipelineFactory pipelineFactory;
    std::shared_ptr<Corvane::PipelineFactory> pipelines; // every recipe (capture, import, dictation, automation)
    std::shared_ptr<SearchIndexer> searchIndexer;

    // `defaults` must outlive the group; the groups given are kept alive by
    // the factory.
    static LifecycleServices build(UserDefaults &defaults, const PersistenceServices &persistence,
                                   const RecordingServices &recording, const TranscriptionServices &transcription,
                                   const AIServices &ai, const IntegrationsServices &integrations,
                                   const DiagnosticsServices &diagnostics);
};

} // namespace Corvane
