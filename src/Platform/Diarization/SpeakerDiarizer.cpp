#include "Platform/Diarization/SpeakerDiarizer.h"

#include "Platform/Diarization/Median.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <map>

namespace Corvane {

namespace {

// Fewer voiced frames than this (a tenth of a second) say little about a
// window's pitch.
constexpr std::size_t kFewestVoicedFrames = 10;

double semitones(float hz)
{
    return 12.0 * std::log2(double(hz) / 100.0);
}

struct Window
{
    int first = 0;
    int end = 0;
    int region = 0;
    int label = 0;
};

// Diagonal Gaussian of one speaker's frames, used to place a change of speaker
// at the frame where the two voices' likelihoods cross.
struct Gaussian
{
    std::vector<double> mean, variance;

    double logLikelihood(const float *x) const
    {
        double sum = 0.0;
        for (std::size_t i = 0; i < mean.size(); ++i) {
            const double diff = x[i] - mean[i];
            sum -= 0.5 * (diff * diff / variance[i] + std::log(variance[i]));
        }
        return sum;
    }
};

// The window's voice: the mean and spread of its cepstra, and its median
// pitch (in semitones) over the frames that are voiced; `fallbackPitch` for a
// window with too few of them to tell.
std::vector<double> windowFeature(const MfccExtractor::Frames &frames, int first, int end, double fallbackPitch)
{
    const int dim = frames.dimension;
    std::vector<double> mean(std::size_t(dim), 0.0), sq(std::size_t(dim), 0.0);
    const int n = std::max(1, end - first);
    std::vector<double> pitches;
    for (int f = first; f < end; ++f) {
        const float *x = frames.frame(std::size_t(f));
        for (int i = 0; i < dim; ++i) {
            mean[std::size_t(i)] += x[i];
            sq[std::size_t(i)] += double(x[i]) * x[i];
        }
        if (frames.pitchHz[std::size_t(f)] > 0.0f)
            pitches.push_back(semitones(frames.pitchHz[std::size_t(f)]));
    }
    std::vector<double> feature;
    feature.reserve(std::size_t(2 * dim + 1));
    for (int i = 0; i < dim; ++i)
        feature.push_back(mean[std::size_t(i)] / n);
    for (int i = 0; i < dim; ++i) {
        const double m = mean[std::size_t(i)] / n;
        feature.push_back(std::sqrt(std::max(0.0, sq[std::size_t(i)] / n - m * m)));
    }
    feature.push_back(pitches.size() >= kFewestVoicedFrames ? median(pitches) : fallbackPitch);
    return feature;
}

// The features are in units of their own (cepstra, their spread, semitones)
// and vary by what is said by very different amounts: the first cepstrum
// swings with every vowel and fricative alike in any voice, while pitch and
// the middle of the envelope stay with the voice. Each dimension is divided
// by how far it moves between neighbouring windows (mostly one voice: the
// median ignores the few neighbours that straddle a change), so every one
// varies alike within a voice and a dimension counts by how well it tells
// voices apart.
void scaleByNeighbourSpread(std::vector<std::vector<double>> &features)
{
    if (features.size() < 2)
        return;
    const std::size_t dims = features.front().size();
    for (std::size_t d = 0; d < dims; ++d) {
        std::vector<double> steps;
        steps.reserve(features.size() - 1);
        double sum = 0.0, squares = 0.0;
        for (std::size_t i = 0; i < features.size(); ++i) {
            sum += features[i][d];
            squares += features[i][d] * features[i][d];
            if (i + 1 < features.size()) {
                const double step = features[i + 1][d] - features[i][d];
                steps.push_back(0.5 * step * step);
            }
        }
        const double count = double(features.size());
        const double variance = std::max(0.0, squares / count - (sum / count) * (sum / count));
        // A dimension that barely moves between neighbours (a pitch that most
        // windows take from the fallback) must not be blown up into noise.
        const double spread = std::max({median(steps), 1e-3 * variance, 1e-12});
        const double scale = 1.0 / std::sqrt(spread);
        for (auto &feature : features)
            feature[d] *= scale;
    }
}

Gaussian fitGaussian(const MfccExtractor::Frames &frames, const std::vector<Window> &windows, int label)
{
    const int dim = frames.dimension;
    Gaussian g{std::vector<double>(std::size_t(dim), 0.0), std::vector<double>(std::size_t(dim), 0.0)};
    double n = 0.0;
    for (const Window &w : windows) {
        if (w.label != label)
            continue;
        for (int f = w.first; f < w.end; ++f) {
            const float *x = frames.frame(std::size_t(f));
            for (int i = 0; i < dim; ++i) {
                g.mean[std::size_t(i)] += x[i];
                g.variance[std::size_t(i)] += double(x[i]) * x[i];
            }
            n += 1.0;
        }
    }
    for (int i = 0; i < dim; ++i) {
        const double m = g.mean[std::size_t(i)] / std::max(n, 1.0);
        g.mean[std::size_t(i)] = m;
        g.variance[std::size_t(i)] = std::max(g.variance[std::size_t(i)] / std::max(n, 1.0) - m * m, 1e-3);
    }
    return g;
}

} // namespace

SpeakerDiarizer::SpeakerDiarizer(Config config)
    : m_config(config)
    , m_mfcc(config.features)
    , m_vad(config.activity)
    , m_clustering(config.clustering)
{
}

std::vector<SpeakerTurn> SpeakerDiarizer::diarize(std::span<const float> samples,
                                                  const std::function<bool()> &isCancelled) const
{
    const MfccExtractor::Frames frames = m_mfcc.compute(samples);
    return diarize(frames, isCancelled);
}

std::vector<SpeakerTurn> SpeakerDiarizer::diarize(const MfccExtractor::Frames &frames,
                                                  const std::function<bool()> &isCancelled) const
{
    const auto checkCancelled = [&] {
        if (isCancelled && isCancelled())
            throw DiarizationCancelled();
    };
    checkCancelled();
    const auto regions = m_vad.detect(frames.energyDb);
    if (regions.empty())
        return {};

    // Cut every speech region into windows of about windowFrames.
    std::vector<Window> windows;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const int length = regions[r].endFrame - regions[r].firstFrame;
        const int pieces = std::max(1, int(std::lround(double(length) / m_config.windowFrames)));
        for (int p = 0; p < pieces; ++p) {
            const int first = regions[r].firstFrame + int(std::int64_t(length) * p / pieces);
            const int end = regions[r].firstFrame + int(std::int64_t(length) * (p + 1) / pieces);
            windows.push_back({first, end, int(r), 0});
        }
    }
    // The pitch a window with too little voicing is given: the recording's
    // own, so that it pulls towards neither voice.
    std::vector<double> voiced;
    for (const auto &region : regions)
        for (int f = region.firstFrame; f < region.endFrame; ++f)
            if (frames.pitchHz[std::size_t(f)] > 0.0f)
                voiced.push_back(semitones(frames.pitchHz[std::size_t(f)]));
    const double fallbackPitch = median(std::move(voiced));
    std::vector<std::vector<double>> features;
    features.reserve(windows.size());
    for (const Window &w : windows)
        features.push_back(windowFeature(frames, w.first, w.end, fallbackPitch));
    scaleByNeighbourSpread(features);
    checkCancelled();

    const std::vector<int> labels = m_clustering.cluster(features);
    for (std::size_t i = 0; i < windows.size(); ++i)
        windows[i].label = labels[i];
    checkCancelled();

    // Fold clusters with too little speech into the nearest remaining one.
    const double frameSeconds = double(m_config.features.hopLength) / m_config.features.sampleRate;
    for (;;) {
        std::map<int, double> seconds;
        std::map<int, std::vector<double>> centroid;
        std::map<int, int> members;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            seconds[windows[i].label] += (windows[i].end - windows[i].first) * frameSeconds;
            auto &c = centroid[windows[i].label];
            c.resize(features[i].size(), 0.0);
            for (std::size_t k = 0; k < c.size(); ++k)
                c[k] += features[i][k];
            ++members[windows[i].label];
        }
        if (seconds.size() < 2)
            break;
        int smallest = -1;
        for (const auto &[label, s] : seconds)
            if (s < m_config.minClusterSeconds && (smallest < 0 || s < seconds[smallest]))
                smallest = label;
        if (smallest < 0)
            break;
        int target = -1;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (const auto &[label, c] : centroid) {
            if (label == smallest)
                continue;
            double dist = 0.0;
            for (std::size_t k = 0; k < c.size(); ++k) {
                const double diff = c[k] / members[label] - centroid[smallest][k] / members[smallest];
                dist += diff * diff;
            }
            if (dist < bestDistance) {
                bestDistance = dist;
                target = label;
            }
        }
        for (Window &w : windows)
            if (w.label == smallest)
                w.label = target;
    }

    // Re-decide every speech frame with one Gaussian per speaker and a cost
    // for each change of speaker (Viterbi). This puts a change where the two
    // voices' likelihoods cross instead of on a window edge, and gives a short
    // reply inside a longer window back to the voice that said it.
    std::map<int, Gaussian> models;
    for (const Window &w : windows)
        if (!models.contains(w.label))
            models.emplace(w.label, fitGaussian(frames, windows, w.label));
    std::vector<int> speakers;
    std::vector<const Gaussian *> gaussians;
    for (const auto &[label, g] : models) {
        speakers.push_back(label);
        gaussians.push_back(&g);
    }
    const std::size_t k = speakers.size();
    std::vector<int> frameLabel(frames.frameCount(), -1);
    for (const auto &region : regions) {
        const int length = region.endFrame - region.firstFrame;
        std::vector<double> score(k, 0.0), next(k);
        std::vector<std::vector<std::uint8_t>> from(std::size_t(length), std::vector<std::uint8_t>(k, 0));
        for (int t = 0; t < length; ++t) {
            const float *x = frames.frame(std::size_t(region.firstFrame + t));
            for (std::size_t s = 0; s < k; ++s) {
                std::size_t best = s;
                for (std::size_t p = 0; p < k; ++p)
                    if (p != s && score[p] - m_config.changePenalty > score[best])
                        best = p;
                from[std::size_t(t)][s] = std::uint8_t(best);
                next[s] = (best == s ? score[s] : score[best] - m_config.changePenalty)
                    + gaussians[s]->logLikelihood(x);
            }
            score.swap(next);
        }
        std::size_t state = std::size_t(std::max_element(score.begin(), score.end()) - score.begin());
        for (int t = length - 1; t >= 0; --t) {
            frameLabel[std::size_t(region.firstFrame + t)] = speakers[state];
            state = from[std::size_t(t)][state];
        }
    }
    checkCancelled();

    // Runs of one speaker within a region become turns; speakers are
    // numbered by first appearance.
    const double frameLength = double(m_config.features.frameLength) / m_config.features.sampleRate;
    std::map<int, int> renumber;
    std::vector<SpeakerTurn> turns;
    for (const auto &region : regions) {
        for (int t = region.firstFrame; t < region.endFrame;) {
            const int label = frameLabel[std::size_t(t)];
            int end = t;
            while (end < region.endFrame && frameLabel[std::size_t(end)] == label)
                ++end;
            const auto [it, inserted] = renumber.try_emplace(label, int(renumber.size()));
            turns.push_back({t * frameSeconds, (end - 1) * frameSeconds + frameLength, it->second});
            t = end;
        }
    }
    return turns;
}

} // namespace Corvane
