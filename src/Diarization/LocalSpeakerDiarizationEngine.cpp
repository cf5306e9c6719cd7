/*
 * Streams a decoded recording into feature frames on a worker thread, runs the diarizer over them,
 * and turns the speaker turns it finds into clusters and assignments once the coroutine resumes.
 * The worker holds its own copies of the diarizer pointer, the reader and the path, and nothing
 * after the await reads a member, so the heavy work does not depend on the engine's fields.
 */
#include "Diarization/LocalSpeakerDiarizationEngine.h"

#include "Diarization/SeedBias.h"
#include "Platform/Media/AudioDecoder.h"

#include "Platform/LocalPath.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Worker.h"

#include <QFileInfo>

#include <set>

namespace Corvane {

namespace {
const Logger &log()
{
    static const Logger handle = Logger::make(QStringLiteral("LocalSpeakerEngine"));
    return handle;
}
} // namespace

// An empty reader is replaced by readFile, so diarize can call m_reader without testing it.
LocalSpeakerDiarizationEngine::LocalSpeakerDiarizationEngine(SpeakerDiarizerConfig config, AudioReader reader)
    : m_config(config)
    , m_reader(reader ? std::move(reader) : AudioReader(&LocalSpeakerDiarizationEngine::readFile))
{
}

// One vector is reused for all blocks, so a span is valid only during its onBlock call; a sink
// must copy what it wants to keep.
void LocalSpeakerDiarizationEngine::readFile(const QString &path, int sampleRate, const BlockSink &onBlock)
{
    AudioDecoder decoder(path, sampleRate);
    std::vector<float> block;
    for (bool more = true; more;) {
        block.clear();
        more = decoder.readFloat(block);
        // Tested apart from `more`, so samples that arrive with the final read are still handed
        // on.
        if (!block.empty())
            onBlock(block);
    }
}

std::vector<float> LocalSpeakerDiarizationEngine::decodeFile(const QString &path, int sampleRate)
{
    return AudioDecoder::decodeAllFloat(path, sampleRate);
}

std::shared_ptr<const SpeakerDiarizer> LocalSpeakerDiarizationEngine::ensureLoaded()
{
    // There is no lock here: diarize calls this before it starts the worker, and other callers
    // must stay on that same thread.
    if (m_pipeline)
        return m_pipeline;
    log().info(u"Loading the diarization pipeline.");
    m_pipeline = std::make_shared<const SpeakerDiarizer>(m_config);
    return m_pipeline;
}

DiarizationResult LocalSpeakerDiarizationEngine::resultFromTurns(const std::vector<SpeakerTurn> &turns,
                                                                 const std::vector<AudioSourceSeed> &seeds)
{
    DiarizationResult result;
    // The set removes repeats and sorts: turns of speakers 2, 0, 2 give three assignments in turn
    // order but clusters 0 and 2.
    std::set<int> ids;
    for (const SpeakerTurn &turn : turns) {
        result.assignments.push_back({turn.startSeconds, turn.endSeconds, turn.speaker});
        ids.insert(turn.speaker);
    }
    for (const int id : ids) {
        std::vector<DiarizationAssignment> own;
        for (const auto &a : result.assignments)
            if (a.clusterID == id)
                own.push_back(a);
        result.clusters.push_back({id, {}, dominantSeedSource(own, seeds)});
    }
    return result;
}

QCoro::Task<DiarizationResult> LocalSpeakerDiarizationEngine::diarize(QUrl audioFile,
                                                                      std::vector<AudioSourceSeed> seeds,
                                                                      DiarizationHint)
{
    const QString path = audioFile.isLocalFile() ? LocalPath::fromUrl(audioFile) : audioFile.toString();
    log().info(u"Diarizing %1 with %2 seeds.", priv(QFileInfo(path).fileName()), qint64(seeds.size()));
    const std::shared_ptr<const SpeakerDiarizer> pipeline = ensureLoaded();
    const AudioReader reader = m_reader;

    // Decoding and diarizing are heavy: both run on a worker thread; whatever
    // they throw reaches the caller unchanged.
    auto work = runOnWorker([pipeline, reader, path] {
        // Both buffers live outside the callback so that they carry over from one block to the
        // next. The callback refers to them by reference, so a reader must make its calls before
        // it returns.
        MfccExtractor::Frames frames;
        std::vector<float> pending;
        reader(path, pipeline->sampleRate(),
               [&](std::span<const float> block) { pipeline->features().append(frames, pending, block); });
        return pipeline->diarize(frames);
    });
    const std::vector<SpeakerTurn> turns = co_await std::move(work);
    DiarizationResult result = resultFromTurns(turns, seeds);
    log().info(u"Diarization pipeline produced %1 clusters from %2 assignments.", qint64(result.clusters.size()),
               qint64(result.assignments.size()));
    co_return result;
}

} // namespace Corvane
