#pragma once

#include <QString>

namespace Corvane {

// How to build a speech pipeline. Models are installed as one folder per
// variant holding a single ggml file; the pipeline never downloads.
struct SpeechPipelineConfig {
    // Folder of the installed variant; the ggml model inside it is found by
    // SpeechPipeline::modelFileIn().
    QString modelFolder;
    // An explicit model file, used instead of searching the folder.
    QString modelFile;
    // Decoding threads; 0 = one per available core (at most 4, as more threads gain little and contend with the rest of the app).
    int threadCount = 0;

    static SpeechPipelineConfig forModelFolder(const QString &folder)
    {
        SpeechPipelineConfig config;
        config.modelFolder = folder;
        return config;
    }

    bool operator==(const SpeechPipelineConfig &) const = default;
};

} // namespace Corvane
