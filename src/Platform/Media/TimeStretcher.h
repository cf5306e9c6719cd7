#pragma once

#include <memory>
#include <vector>

namespace Corvane {

// Changes the speed of interleaved float audio without changing its pitch
// (FFmpeg's "atempo" filter, a WSOLA time stretch). At tempo 1.0 the samples
// pass through untouched.
class TimeStretcher
{
public:
    TimeStretcher(int sampleRate, int channels);
    ~TimeStretcher();
    TimeStretcher(const TimeStretcher &) = delete;
    TimeStretcher &operator=(const TimeStretcher &) = delete;

    // Speed multiplier; 2.0 plays twice as fast. Changing it drops the
    // samples held inside the filter (callers change tempo between chunks).
    void setTempo(double tempo);
    double tempo() const { return m_tempo; }

    // Feeds `frames` frames and appends whatever comes out to `out`.
    void process(const float *in, size_t frames, std::vector<float> &out);
    // End of input: appends the filter's remaining output.
    void flush(std::vector<float> &out);
    // Forgets buffered audio (after a seek).
    void reset();

private:
    struct Graph;
    void rebuild();
    void drain(std::vector<float> &out);

    int m_sampleRate;
    int m_channels;
    double m_tempo = 1.0;
    std::unique_ptr<Graph> m_graph;
    long long m_pts = 0;
};

} // namespace Corvane
