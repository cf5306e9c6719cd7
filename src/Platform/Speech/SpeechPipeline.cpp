#include "Platform/Speech/SpeechPipeline.h"

#include "Platform/Logging/Logger.h"
#include "Platform/Speech/SpeechCpuBackend.h"
#include "Platform/Speech/SpeechError.h"
#include "Platform/Worker.h"

#include <whisper.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <future>
#include <map>
#include <mutex>

namespace Corvane {

namespace {

constexpr std::uint32_t kGgmlMagic = 0x67676d6c;

std::atomic<int> g_loadCount{0};
std::atomic<std::int64_t> g_encoderPasses{0};
std::atomic<std::int64_t> g_decoderSteps{0};

// Pipelines alive or being loaded, by model file, so that a model is never in
// memory twice and concurrent first uses share one load.
struct Registry
{
    std::mutex mutex;
    std::map<QString, std::weak_ptr<SpeechPipeline>> alive;
    std::map<QString, std::shared_future<std::shared_ptr<SpeechPipeline>>> pending;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// The library's own log: only its warnings and errors reach ours.
void forwardLibraryLog(ggml_log_level level, const char *text, void *)
{
    if (level != GGML_LOG_LEVEL_ERROR && level != GGML_LOG_LEVEL_WARN)
        return;
    static const Logger log = Logger::make(QStringLiteral("SpeechPipeline"));
    const QString line = QString::fromUtf8(text).trimmed();
    if (!line.isEmpty())
        log.error(u"speech library: %1", pub(line));
}

void installLibraryLog()
{
    static std::once_flag once;
    std::call_once(once, [] { whisper_log_set(forwardLibraryLog, nullptr); });
}

// A garbage header (a truncated download, a file of another format) must fail
// cleanly instead of making the loader allocate or loop over absurd sizes.
QString checkModelHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The speech model file cannot be read: %1").arg(file.errorString());
    struct Header
    {
        std::uint32_t magic;
        std::int32_t vocab, audioCtx, audioState, audioHead, audioLayer, textCtx, textState, textHead, textLayer, mels,
            ftype;
    } h{};
    if (file.read(reinterpret_cast<char *>(&h), sizeof h) != qint64(sizeof h))
        return QStringLiteral("The speech model file is too short to be a model.");
    if (h.magic != kGgmlMagic)
        return QStringLiteral("The file is not a speech model (unknown format).");
    const auto within = [](std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; };
    const bool sane = within(h.vocab, 1, 1 << 20) && within(h.audioCtx, 1, 1 << 16) && within(h.audioState, 1, 1 << 14)
        && within(h.audioHead, 1, 1 << 10) && within(h.audioLayer, 1, 1 << 10) && within(h.textCtx, 8, 1 << 16)
        && within(h.textState, 1, 1 << 14) && within(h.textHead, 1, 1 << 10) && within(h.textLayer, 1, 1 << 10)
        && within(h.mels, 1, 1 << 10) && h.audioState % h.audioHead == 0 && h.textState % h.textHead == 0
        && h.audioState == h.textState;
    if (!sane)
        return QStringLiteral("The speech model file is damaged (invalid header).");
    // The library's CPU convolution only runs on half-precision weights and
    // aborts the process on single-precision files, which nobody publishes.
    if (h.ftype % 1000 == 0)
        return QStringLiteral("The speech model uses single-precision weights, which this app cannot run.");
    // The token embedding alone takes at least half a byte per weight even in
    // the smallest quantisation; a shorter file was cut off. (The library
    // would accept a file that ends right after its vocabulary as an empty
    // model and crash on the first decode.)
    const qint64 embeddingFloor = qint64(h.vocab) * h.textState / 2;
    if (file.size() < embeddingFloor)
        return QStringLiteral("The speech model file is incomplete (%1 bytes).").arg(file.size());
    return {};
}

QString resolveModelPath(const SpeechPipelineConfig &config)
{
    QString path = config.modelFile;
    if (path.isEmpty()) {
        if (config.modelFolder.isEmpty())
            throw SpeechError(SpeechError::Code::ModelNotFound, QStringLiteral("No speech model folder was given."));
        if (!QFileInfo(config.modelFolder).isDir())
            throw SpeechError(SpeechError::Code::ModelNotFound,
                              QStringLiteral("The speech model folder does not exist: %1").arg(config.modelFolder));
        path = SpeechPipeline::modelFileIn(config.modelFolder);
        if (path.isEmpty())
            throw SpeechError(
                SpeechError::Code::ModelNotFound,
                QStringLiteral("The speech model folder holds no model file: %1").arg(config.modelFolder));
    }
    const QFileInfo info(path);
    if (!info.isFile())
        throw SpeechError(SpeechError::Code::ModelNotFound,
                          QStringLiteral("The speech model file does not exist: %1").arg(path));
    return info.canonicalFilePath();
}

} // namespace

SpeechPipeline::SpeechPipeline(SpeechPipelineConfig config, QString modelPath, whisper_context *context)
    : m_config(std::move(config))
    , m_modelPath(std::move(modelPath))
    , m_context(context)
{
    // The decoder needs the single-space token; without it the vocabulary is unusable.
    whisper_token space[2] = {};
    if (whisper_tokenize(m_context, " ", space, 2) == 1 && space[0] < whisper_token_eot(m_context))
        m_tokenizer = std::make_unique<SpeechTokenizer>(m_context);
}

SpeechPipeline::~SpeechPipeline()
{
    whisper_free(m_context);
}

std::shared_ptr<SpeechPipeline> SpeechPipeline::loadBlocking(const SpeechPipelineConfig &config)
{
    const QString modelPath = resolveModelPath(config);
    auto &reg = registry();

    std::unique_lock lock(reg.mutex);
    if (auto it = reg.alive.find(modelPath); it != reg.alive.end()) {
        if (auto existing = it->second.lock())
            return existing;
        reg.alive.erase(it);
    }
    if (auto it = reg.pending.find(modelPath); it != reg.pending.end()) {
        auto shared = it->second;
        lock.unlock();
        return shared.get(); // rethrows the loader's error
    }

    std::promise<std::shared_ptr<SpeechPipeline>> promise;
    reg.pending.emplace(modelPath, promise.get_future().share());
    lock.unlock();

    std::shared_ptr<SpeechPipeline> pipeline;
    std::exception_ptr failure;
    try {
        installLibraryLog();
        // Before the first context: the library runs nothing without its
        // processor code, and a missing module is the user's error to see.
        SpeechCpuBackend::ensureLoaded();
        if (const QString problem = checkModelHeader(modelPath); !problem.isEmpty())
            throw SpeechError(SpeechError::Code::ModelLoadFailed, problem);
        whisper_context_params params = whisper_context_default_params();
        params.use_gpu = false;
        params.flash_attn = true; // the library's default: markedly faster attention on the CPU
        whisper_context *context = whisper_init_from_file_with_params_no_state(QFile::encodeName(modelPath).constData(),
                                                                               params);
        if (!context)
            throw SpeechError(
                SpeechError::Code::ModelLoadFailed,
                QStringLiteral("The speech model could not be loaded: the file is damaged or of an unsupported kind."));
        g_loadCount.fetch_add(1);
        pipeline.reset(new SpeechPipeline(config, modelPath, context));
    } catch (...) {
        failure = std::current_exception();
    }

    lock.lock();
    reg.pending.erase(modelPath);
    if (pipeline)
        reg.alive[modelPath] = pipeline;
    lock.unlock();

    if (failure) {
        promise.set_exception(failure);
        std::rethrow_exception(failure);
    }
    promise.set_value(pipeline);
    return pipeline;
}

QString SpeechPipeline::modelFileIn(const QString &folder)
{
    const QDir dir(folder);
    const auto entries = dir.entryInfoList({QStringLiteral("*.bin")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &entry : entries) {
        QFile file(entry.absoluteFilePath());
        std::uint32_t magic = 0;
        if (file.open(QIODevice::ReadOnly) && file.read(reinterpret_cast<char *>(&magic), 4) == 4
            && magic == kGgmlMagic)
            return entry.absoluteFilePath();
    }
    return {};
}

QCoro::Task<std::shared_ptr<SpeechPipeline>> SpeechPipeline::load(SpeechPipelineConfig config)
{
    auto work = runOnWorker([config = std::move(config)] { return loadBlocking(config); });
    co_return co_await std::move(work);
}

bool SpeechPipeline::knowsLanguage(const QString &code)
{
    const QByteArray utf8 = code.toUtf8();
    return !utf8.isEmpty() && whisper_lang_id(utf8.constData()) >= 0;
}

bool SpeechPipeline::isMultilingual() const
{
    return whisper_is_multilingual(m_context) != 0;
}

int SpeechPipeline::loadCount()
{
    return g_loadCount.load();
}

QString SpeechPipeline::modelState() const
{
    return QStringLiteral("loaded (%1, %2 encoder layers, %3)")
        .arg(QString::fromUtf8(whisper_model_type_readable(m_context)))
        .arg(whisper_model_n_audio_layer(m_context))
        .arg(whisper_is_multilingual(m_context) ? QStringLiteral("multilingual") : QStringLiteral("English only"));
}

int SpeechPipeline::threadCount() const
{
    if (m_config.threadCount > 0)
        return m_config.threadCount;
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

SpeechWorkSplit SpeechPipeline::workSplit() const
{
    return SpeechWorkSplit::of(QThread::idealThreadCount(), m_config.workerCount, m_config.threadCount);
}

int SpeechPipeline::workerCount() const
{
    return workSplit().workers;
}

std::int64_t SpeechPipeline::encoderPassCount()
{
    return g_encoderPasses.load();
}

std::int64_t SpeechPipeline::decoderStepCount()
{
    return g_decoderSteps.load();
}

void SpeechPipeline::StateDeleter::operator()(whisper_state *state) const
{
    whisper_free_state(state);
}

SpeechPipeline::DecodingState SpeechPipeline::makeDecodingState() const
{
    DecodingState state(whisper_init_state(m_context));
    if (!state)
        throw SpeechError(SpeechError::Code::DecodeFailed,
                          QStringLiteral("The speech pipeline could not allocate its decoding state."));
    return state;
}

QList<SpeechResult> SpeechPipeline::transcribe(std::span<const float> samples, const SpeechDecodingOptions &options,
                                               const ProgressCallback &onProgress, const CancelCheck &isCancelled,
                                               whisper_state *sharedState, int threads) const
{
    // The library wants at least 100 ms; anything shorter holds no speech.
    if (samples.size() < std::size_t(sampleRate / 10))
        return {};

    DecodingState ownState;
    if (!sharedState)
        ownState = makeDecodingState();
    whisper_state *const state = sharedState ? sharedState : ownState.get();

    struct Callbacks
    {
        const ProgressCallback *onProgress;
        const CancelCheck *isCancelled;
        bool cancelled() const { return *isCancelled && (*isCancelled)(); }
    } callbacks{&onProgress, &isCancelled};

    const QByteArray language = options.detectLanguage ? QByteArrayLiteral("auto")
                                                       : options.language.value_or(QStringLiteral("en")).toUtf8();
    const std::vector<whisper_token> prompt(options.promptTokens.begin(), options.promptTokens.end());

    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    params.n_threads = threads > 0 ? threads : threadCount();
    params.translate = options.translate;
    // Forget the text of this state's earlier passes. Within the pass each
    // window after the first is still conditioned on the text written before
    // it (the library's rolling prompt, up to half the text context), as
    // whisper-cli does by default: on the ten-minute reading read in one pass
    // it costs about a tenth more time (a batched prompt per window and a
    // longer self-attention) and writes 1.7 % of the words wrong instead of
    // 2.3 %. A chunk of the default split starts without it, so no text
    // crosses from one chunk to the next.
    params.no_context = true;
    params.no_timestamps = options.withoutTimestamps;
    params.single_segment = options.singleSegment;
    params.print_special = false;
    params.print_progress = false;
    params.print_realtime = false;
    params.print_timestamps = false;
    params.token_timestamps = false;
    params.language = language.constData();
    params.detect_language = false;
    params.prompt_tokens = prompt.empty() ? nullptr : prompt.data();
    params.prompt_n_tokens = int(prompt.size());
    params.suppress_blank = options.suppressBlank;
    params.temperature = float(options.temperature);
    params.temperature_inc = options.temperatureFallbackCount > 0 ? float(options.temperatureIncrementOnFallback)
                                                                  : 0.0f;
    params.entropy_thold = float(options.compressionRatioThreshold);
    params.logprob_thold = float(options.logProbThreshold);
    params.no_speech_thold = float(options.noSpeechThreshold);
    params.greedy.best_of = std::max(1, options.topK);
    params.progress_callback = [](whisper_context *, whisper_state *, int percent, void *data) {
        const auto *cb = static_cast<Callbacks *>(data);
        if (*cb->onProgress)
            (*cb->onProgress)(percent);
    };
    params.progress_callback_user_data = &callbacks;
    params.encoder_begin_callback = [](whisper_context *, whisper_state *, void *data) {
        g_encoderPasses.fetch_add(1, std::memory_order_relaxed);
        const auto *cb = static_cast<Callbacks *>(data);
        if (*cb->onProgress)
            (*cb->onProgress)(-1);
        return !cb->cancelled();
    };
    params.encoder_begin_callback_user_data = &callbacks;
    // Called once per candidate before each token is chosen.
    params.logits_filter_callback = [](whisper_context *, whisper_state *, const whisper_token_data *, int, float *,
                                       void *) { g_decoderSteps.fetch_add(1, std::memory_order_relaxed); };
    params.abort_callback = [](void *data) { return static_cast<Callbacks *>(data)->cancelled(); };
    params.abort_callback_user_data = &callbacks;

    const int status = whisper_full_with_state(m_context, state, params, samples.data(), int(samples.size()));
    if (callbacks.cancelled())
        throw SpeechError(SpeechError::Code::Cancelled, QStringLiteral("Transcription was cancelled."));
    if (status != 0)
        throw SpeechError(SpeechError::Code::DecodeFailed,
                          QStringLiteral("The speech pipeline failed to decode the audio (code %1).").arg(status));

    SpeechResult result;
    const int languageId = whisper_full_lang_id_from_state(state);
    const char *code = languageId >= 0 ? whisper_lang_str(languageId) : nullptr;
    result.language = code ? QString::fromUtf8(code) : QString::fromUtf8(language);
    const int count = whisper_full_n_segments_from_state(state);
    for (int i = 0; i < count; ++i) {
        SpeechSegment segment;
        // The library counts in centiseconds.
        segment.startSeconds = float(whisper_full_get_segment_t0_from_state(state, i)) / 100.0f;
        segment.endSeconds = float(whisper_full_get_segment_t1_from_state(state, i)) / 100.0f;
        segment.text = QString::fromUtf8(whisper_full_get_segment_text_from_state(state, i));
        result.segments.append(segment);
    }
    return {result};
}

} // namespace Corvane
