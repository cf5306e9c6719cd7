#pragma once

// What the container's pipelines are built from: the store, the recorder, the
// speech models, the diarization engine (production only: the demo separates
// no speakers), the bus and the error reporting, and every service the hooks
// after a save need (the vault, Notion, the local AI commands through the
// command helper, the summary through the summary router, the embeddings).
// A service the container does not have stays empty and its hook is left out.
//
// The returned value refers to the groups by plain pointers: they must
// outlive every factory built from it.

#include "Corvane/Pipeline/PipelineFactory.h"

namespace Corvane {

class AppEventBus;
class UserDefaults;
struct AIServices;
struct DiagnosticsServices;
struct IntegrationsServices;
struct PersistenceServices;
struct RecordingServices;
struct TranscriptionServices;

struct AppPipelineGroups
{
    const PersistenceServices &persistence;
    const RecordingServices &recording;
    const TranscriptionServices &transcription;
    const AIServices &ai;
    const IntegrationsServices &integrations;
    const DiagnosticsServices &diagnostics;
};

PipelineFactory::Services appPipelineServices(UserDefaults &defaults, const AppPipelineGroups &groups,
                                              AppEventBus *appEventBus);

} // namespace Corvane
