#pragma once

#include "Platform/Speech/SpeechDecodingOptions.h"
#include "Platform/Speech/SpeechPipelineConfig.h"
#include "Platform/Speech/SpeechSegment.h"
#include "Platform/Speech/SpeechTokenizer.h"
#include "Platform/Speech/SpeechWorkSplit.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

struct whisper_context;
struct whisper_state;

namespace Corvane {

// A loaded on-device speech model. Loading is slow (seconds to tens of
// seconds for large models), so a pipeline is loaded once and shared: every
// run decodes with its own scratch state, so one pipeline serves several runs
// at the same time from any thread.
class SpeechPipeline
{
public:
    // Called from the decoding thread before each window and on every progress
    // report of the library (percent of the audio, 0–100).
    using ProgressCallback = std::function<void(int percent)>;
    // Asked from the decoding thread before every compute step; answering
    // true stops the pass (it then throws SpeechError(Cancelled)). Must be cheap.
    using CancelCheck = std::function<bool()>;

    ~SpeechPipeline();
    SpeechPipeline(const SpeechPipeline &) = delete;
    SpeechPipeline &operator=(const SpeechPipeline &) = delete;

    // Loads on a worker thread and resumes on the caller's thread. Concurrent
    // loads of the same model file share one load, and a pipeline that is
    // still alive for that file is handed out again rather than loaded twice.
    // Throws SpeechError (ModelNotFound, ModelLoadFailed).
    static QCoro::Task<std::shared_ptr<SpeechPipeline>> load(SpeechPipelineConfig config);

    // Blocking load; call off the main thread. Same sharing as load().
    static std::shared_ptr<SpeechPipeline> loadBlocking(const SpeechPipelineConfig &config);

    // The ggml model file in a variant folder: the regular file whose name
    // ends in ".bin" and starts with the ggml magic (first by name), or an
    // empty string when there is none.
    static QString modelFileIn(const QString &folder);

    // Whether the speech library knows this language code ("de", "pt").
    static bool knowsLanguage(const QString &code);

    // How many models this process has actually read from disk (tests count
    // loads to prove sharing).
    static int loadCount();

    const SpeechPipelineConfig &config() const { return m_config; }
    QString modelPath() const { return m_modelPath; }
    // A short description for logs, e.g. "loaded (tiny, 4 layers, multilingual)".
    QString modelState() const;
    // The model's tokenizer; null when the model has no usable vocabulary.
    const SpeechTokenizer *tokenizer() const { return m_tokenizer.get(); }
    int threadCount() const;
    // Whether the model can detect languages and translate (English-only
    // models cannot).
    bool isMultilingual() const;

    // Decoding scratch memory for one pass at a time. Passes reuse it (its
    // buffers are sized once), so a worker that decodes many chunks makes one.
    struct StateDeleter
    {
        void operator()(whisper_state *state) const;
    };
    using DecodingState = std::unique_ptr<whisper_state, StateDeleter>;
    // Throws SpeechError(DecodeFailed) when the memory cannot be had.
    DecodingState makeDecodingState() const;

    // Decodes 16 kHz mono samples. Blocking: call on a worker thread. Audio
    // too short to decode gives no results. With `state` the pass uses it
    // (one pass per state at a time); without, it makes its own. `threads`
    // decoding threads (0: threadCount()). Throws SpeechError (DecodeFailed,
    // Cancelled).
    QList<SpeechResult> transcribe(std::span<const float> samples, const SpeechDecodingOptions &options,
                                   const ProgressCallback &onProgress = {}, const CancelCheck &isCancelled = {},
                                   whisper_state *state = nullptr, int threads = 0) const;

    // How a whole-file run splits the cores: the configured worker and
    // thread counts; where one is 0, what the cores leave for it; where both
    // are, SpeechWorkSplit::forCores().
    SpeechWorkSplit workSplit() const;
    // workSplit().workers.
    int workerCount() const;

    // Encoder passes (one per 30-second window decoded) and decoder steps
    // (one per token chosen, per candidate) this process has run: what the
    // benchmarks compare beside the time.
    static std::int64_t encoderPassCount();
    static std::int64_t decoderStepCount();

    // The sample rate every pipeline decodes at.
    static constexpr int sampleRate = 16000;

private:
    SpeechPipeline(SpeechPipelineConfig config, QString modelPath, whisper_context *context);

    SpeechPipelineConfig m_config;
    QString m_modelPath;
    whisper_context *m_context = nullptr;
    std::unique_ptr<SpeechTokenizer> m_tokenizer;
};

} // namespace Corvane
