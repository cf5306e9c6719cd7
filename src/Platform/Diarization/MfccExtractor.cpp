/*
 * Cuts audio into overlapping frames and computes for each one its cepstral coefficients, its
 * energy in decibels and its pitch. The constructor prepares the window, mel filters and cosine
 * table once; compute() and append() both go through appendFrames(), which only reads those
 * tables. Each frame is calculated from its own samples alone, which is why block-wise results can
 * match those of the whole recording. append() relies on the caller to keep the pending samples
 * between calls.
 */
#include "Platform/Diarization/MfccExtractor.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace Corvane {

namespace {

double hzToMel(double hz)
{
    return 2595.0 * std::log10(1.0 + hz / 700.0);
}
double melToHz(double mel)
{
    return 700.0 * (std::pow(10.0, mel / 2595.0) - 1.0);
}

// In-place iterative radix-2 FFT; size is a power of two.
void fft(std::vector<std::complex<float>> &a)
{
    const std::size_t n = a.size();
    // Puts the elements in bit-reversed order, with j counting upwards from the highest bit: for n
    // = 8 it runs 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j keeps a pair from being swapped
    // back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Joins transforms of half the length into ones of length len, doubling until the whole array
    // is covered; w steps through the roots of unity for that length.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / double(len);
        const std::complex<float> wlen(float(std::cos(angle)), float(std::sin(angle)));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<float> w(1.0f, 0.0f);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wlen;
            }
        }
    }
}

} // namespace

MfccExtractor::MfccExtractor(Config config)
    : m_config(config)
{
    // Hamming window, falling to 0.08 at both ends to soften the cut edges of a frame. The divisor
    // requires frameLength to be above 1.
    m_window.resize(std::size_t(m_config.frameLength));
    for (int i = 0; i < m_config.frameLength; ++i)
        m_window[std::size_t(i)] = float(0.54
                                         - 0.46 * std::cos(2.0 * std::numbers::pi * i / (m_config.frameLength - 1)));

    // Triangular filters equally spaced on the mel scale.
    const int bins = m_config.fftSize / 2 + 1;
    const double melLow = hzToMel(m_config.lowHz);
    const double melHigh = hzToMel(std::min(m_config.highHz, m_config.sampleRate / 2.0));
    // Each band spans three successive edges, so 26 bands need 28, and each band's centre is where
    // the next one begins. The upper limit is held to half the sample rate, beyond which there are
    // no bins.
    std::vector<double> edges(std::size_t(m_config.melBands + 2));
    for (std::size_t i = 0; i < edges.size(); ++i)
        edges[i] = melToHz(melLow + (melHigh - melLow) * double(i) / double(edges.size() - 1));
    m_filters.resize(std::size_t(m_config.melBands));
    for (int b = 0; b < m_config.melBands; ++b) {
        const double left = edges[std::size_t(b)], centre = edges[std::size_t(b + 1)],
                     right = edges[std::size_t(b + 2)];
        for (int k = 0; k < bins; ++k) {
            // With the defaults the bins lie 31.25 Hz apart (16000 / 512). Only bins with a
            // positive weight are stored, which keeps the per-frame sum short.
            const double hz = double(k) * m_config.sampleRate / m_config.fftSize;
            double w = 0.0;
            if (hz > left && hz <= centre)
                w = (hz - left) / (centre - left);
            else if (hz > centre && hz < right)
                w = (right - hz) / (right - centre);
            if (w > 0.0)
                m_filters[std::size_t(b)].emplace_back(k, float(w));
        }
    }

    // Row c uses the cosine of order c + 1, skipping the constant one. These rows each sum to
    // zero, so a change of level, which adds the same amount to each log band, leaves the
    // coefficients practically unchanged.
    m_dct.resize(std::size_t(m_config.coefficients * m_config.melBands));
    for (int c = 0; c < m_config.coefficients; ++c)
        for (int b = 0; b < m_config.melBands; ++b)
            m_dct[std::size_t(c * m_config.melBands + b)] = float(
                std::cos(std::numbers::pi * (c + 1) * (b + 0.5) / m_config.melBands));
}

MfccExtractor::Frames MfccExtractor::compute(std::span<const float> samples) const
{
    Frames out;
    out.dimension = m_config.coefficients;
    appendFrames(out, samples);
    return out;
}

void MfccExtractor::append(Frames &out, std::vector<float> &pending, std::span<const float> block) const
{
    out.dimension = m_config.coefficients;
    pending.insert(pending.end(), block.begin(), block.end());
    const std::size_t used = appendFrames(out, pending);
    // Removes only whole hops. With the defaults 1000 samples give 4 frames and use 640, and the
    // 360 left over begin the next frame.
    pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(std::min(used, pending.size())));
}

std::size_t MfccExtractor::appendFrames(Frames &out, std::span<const float> samples) const
{
    // Also keeps the unsigned subtraction below from wrapping round.
    if (samples.size() < std::size_t(m_config.frameLength))
        return 0;
    const std::size_t count = 1
        + (samples.size() - std::size_t(m_config.frameLength)) / std::size_t(m_config.hopLength);
    // Frames already in out are kept and the new ones follow them, so out.dimension must be set,
    // and stay the same, before the arrays grow.
    const std::size_t first = out.frameCount();
    out.cepstra.resize((first + count) * std::size_t(out.dimension));
    out.energyDb.resize(first + count);
    out.pitchHz.resize(first + count);

    std::vector<std::complex<float>> buffer(std::size_t(m_config.fftSize));
    std::vector<float> logMel(std::size_t(m_config.melBands));
    for (std::size_t f = 0; f < count; ++f) {
        const float *x = samples.data() + f * std::size_t(m_config.hopLength);
        double energy = 0.0;
        for (int i = 0; i < m_config.frameLength; ++i)
            energy += double(x[i]) * x[i];
        // The small term keeps the logarithm finite: digital silence gives -120 dB, a mean square
        // of 1 gives 0 dB.
        out.energyDb[first + f] = float(10.0 * std::log10(energy / m_config.frameLength + 1e-12));
        out.pitchHz[first + f] = framePitch(x);

        // The buffer still holds the last frame's spectrum. Clearing it also zero-pads the samples
        // from frameLength up to fftSize, so fftSize must be a power of two no smaller than
        // frameLength.
        std::fill(buffer.begin(), buffer.end(), std::complex<float>());
        // Restarts at zero for each frame, so the result does not depend on samples before it or
        // on how the audio was split into blocks.
        float previous = 0.0f;
        for (int i = 0; i < m_config.frameLength; ++i) {
            const float emphasised = x[i] - float(m_config.preEmphasis) * previous;
            previous = x[i];
            buffer[std::size_t(i)] = {emphasised * m_window[std::size_t(i)], 0.0f};
        }
        fft(buffer);
        for (int b = 0; b < m_config.melBands; ++b) {
            double sum = 0.0;
            for (const auto &[bin, weight] : m_filters[std::size_t(b)])
                sum += double(weight) * std::norm(buffer[std::size_t(bin)]);
            // The floor keeps the logarithm finite for a band without energy.
            logMel[std::size_t(b)] = float(std::log(sum + 1e-10));
        }
        float *row = out.cepstra.data() + (first + f) * std::size_t(out.dimension);
        for (int c = 0; c < m_config.coefficients; ++c) {
            double acc = 0.0;
            for (int b = 0; b < m_config.melBands; ++b)
                acc += double(m_dct[std::size_t(c * m_config.melBands + b)]) * logMel[std::size_t(b)];
            row[c] = float(acc);
        }
    }
    // The next frame starts here.
    return count * std::size_t(m_config.hopLength);
}

float MfccExtractor::framePitch(const float *x) const
{
    // Speaking pitch lies far below 4 kHz: the frame is halved in rate
    // (pairs averaged), which quarters the work of the correlation.
    const int n = m_config.frameLength / 2;
    const double rate = m_config.sampleRate / 2.0;
    std::vector<double> y(static_cast<std::size_t>(n));
    double mean = 0.0;
    for (int i = 0; i < n; ++i) {
        y[std::size_t(i)] = 0.5 * (double(x[2 * i]) + double(x[2 * i + 1]));
        mean += y[std::size_t(i)];
    }
    mean /= n;
    // squares[i]: the energy of y[0..i).
    std::vector<double> squares(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 0; i < n; ++i) {
        y[std::size_t(i)] -= mean;
        squares[std::size_t(i) + 1] = squares[std::size_t(i)] + y[std::size_t(i)] * y[std::size_t(i)];
    }
    // Candidate periods in halved-rate samples: the defaults give n = 200 and rate 8000, so lags
    // 20 to 115. The lower bound of 2 keeps lag - 1 valid, and the upper one leaves about a
    // quarter of the frame overlapping.
    const int shortest = std::max(2, int(std::floor(rate / m_config.highestPitchHz)));
    const int longest = std::min(n - n / 4, int(std::ceil(rate / m_config.lowestPitchHz)));
    if (shortest >= longest || squares.back() <= 0.0)
        return 0.0f;

    // Normalised correlation of the frame with itself one candidate period
    // later, over the part where the two overlap.
    std::vector<double> correlation(static_cast<std::size_t>(longest) + 2, 0.0);
    double best = 0.0;
    // Goes one lag beyond each end so that the peak test below has neighbours to compare; those
    // two do not count towards best.
    for (int lag = shortest - 1; lag <= longest + 1; ++lag) {
        double sum = 0.0;
        for (int i = 0; i + lag < n; ++i)
            sum += y[std::size_t(i)] * y[std::size_t(i + lag)];
        // The energies of the two overlapping parts, y[0..n-lag) and y[lag..n), taken from the
        // running sums without another loop.
        const double energies = squares[std::size_t(n - lag)] * (squares.back() - squares[std::size_t(lag)]);
        correlation[std::size_t(lag)] = energies > 0.0 ? sum / std::sqrt(energies) : 0.0;
        if (lag >= shortest && lag <= longest)
            best = std::max(best, correlation[std::size_t(lag)]);
    }
    if (best < m_config.voicedCorrelation)
        return 0.0f;
    // A voice repeats at twice its period nearly as well as at its period:
    // the shortest peak close to the best is the period.
    for (int lag = shortest; lag <= longest; ++lag) {
        const double r = correlation[std::size_t(lag)];
        // With 0.90 at lag 40 and the best, 0.95, at lag 80, the limit is 0.8075, so lag 40 wins
        // and the pitch is 200 Hz, not 100.
        if (r >= 0.85 * best && r >= correlation[std::size_t(lag - 1)] && r >= correlation[std::size_t(lag + 1)])
            return float(rate / lag);
    }
    // Reached when no lag in range is a local peak, as when the correlation is still rising at the
    // end of the range.
    return 0.0f;
}

} // namespace Corvane
