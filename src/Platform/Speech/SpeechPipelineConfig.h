#pragma once

#include <QString>

namespace Corvane {

// How to build a speech pipeline. Models are installed as one folder per
// variant holding a single ggml file; the pipeline never downloads.
struct SpeechPipelineConfig
{
    // Folder of the installed variant; the ggml model inside it is found by
    // SpeechPipeline::modelFileIn().
    QString modelFolder;
    // An explicit model file, used instead of searching the folder.
    QString modelFile;
    // Decoding threads of one pass; 0 = one per available core (at most 4,
    // as more threads gain little and contend with the rest of the app). In
    // whole-file runs, the threads of each worker; 0 = SpeechWorkSplit's.
    int threadCount = 0;
    // Whole-file runs: chunks decoded at the same time, each on its own
    // threads; 0 = SpeechWorkSplit's for the cores present.
    int workerCount = 0;
    // Whole-file runs cut the audio at pauses into chunks of at most 30 s,
    // skip silent stretches and decode chunks in parallel, holding only a
    // few chunks in memory. Off: the whole file is read and decoded in one
    // pass, window after window (for comparing with that plain pass).
    bool voiceActivityChunking = true;

    static SpeechPipelineConfig forModelFolder(const QString &folder)
    {
        SpeechPipelineConfig config;
        config.modelFolder = folder;
        return config;
    }

    bool operator==(const SpeechPipelineConfig &) const = default;
};

} // namespace Corvane
