#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace Corvane {

// Encodes 32-bit float mono samples into an AAC ".m4a" file. The file is a
// fragmented MP4: a fragment is written and flushed to disk every half second
// of audio (by default), so a capture cut short by a crash or a kill stays
// readable to within a second of its end. finish() writes the remaining audio and the index and
// reports whether the file is complete.
//
// Not thread-safe: one owner (thread or serial queue) drives it.
class AacFileWriter
{
public:
    struct Options
    {
        int sampleRate = 44100;
        // Bits per second; 0 lets the encoder pick its default for the rate.
        int64_t bitRate = 0;
        std::chrono::milliseconds fragmentDuration{500};
        // The encoder's quick bit allocation instead of its thorough search:
        // about half the processor time, for audio encoded while it is
        // recorded, where the encoder runs for as long as the capture does.
        bool quickEncoding = false;
    };

    AacFileWriter();
    // Finishes a file that is still open: the audio written so far is kept.
    ~AacFileWriter();
    AacFileWriter(const AacFileWriter &) = delete;
    AacFileWriter &operator=(const AacFileWriter &) = delete;

    // Creates (or replaces) the file and writes its header.
    bool open(const QString &path, const Options &options);
    bool open(const QString &path) { return open(path, Options{}); }
    // Appends samples. False once any write failed (for example a full disk);
    // the failure is kept and finish() reports it.
    bool write(const float *samples, size_t count);
    // Encodes what is buffered, writes the index and closes the file. True
    // only when every step succeeded; idempotent (a second call returns the
    // first result).
    bool finish();

    bool isOpen() const { return m_format != nullptr; }
    bool hasFailed() const { return m_failed; }
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }
    // Samples accepted so far; the position in the file.
    int64_t samplesWritten() const { return m_samplesIn; }
    double secondsWritten() const;

private:
    bool fail(const QString &what, int code);
    bool encodeFrame(const float *samples, int count);
    bool drainPackets();
    bool flushFragment();
    void close();

    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_codec = nullptr;
    AVStream *m_stream = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    std::vector<float> m_pending;
    Options m_options;
    QString m_path;
    QString m_error;
    int64_t m_samplesIn = 0;
    int64_t m_nextPts = 0;
    int64_t m_samplesSinceFragment = 0;
    bool m_failed = false;
    bool m_finished = false;
    bool m_result = false;
};

} // namespace Corvane
