#pragma once

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

struct pa_stream;

namespace Corvane {

class AudioMixRenderer;
class PulseContext;

// Plays one audio file, or several laid from time 0 and mixed, on the audio
// server's default output, with speed changes that keep the pitch. Nothing is
// opened on the audio server until the first play(). Confined to the thread
// that made it; `finished` is emitted there, once per time the end is reached.
class AudioFilePlayer : public QObject
{
    Q_OBJECT

public:
    // Opens the files; throws MediaError when one cannot be decoded.
    AudioFilePlayer(const QStringList &files, std::shared_ptr<PulseContext> context, QObject *parent = nullptr);
    // Plays what an already opened renderer produces (opening files can be
    // slow, so callers may do that on a worker thread first).
    AudioFilePlayer(std::unique_ptr<AudioMixRenderer> renderer, std::shared_ptr<PulseContext> context,
                    QObject *parent = nullptr);
    ~AudioFilePlayer() override;

    double duration() const;
    // Seconds into the recording of what is heard now.
    double currentTime() const;
    void setCurrentTime(double seconds);

    void setRate(double rate);
    double rate() const;

    // Starts (or resumes) playback; false with errorString() when the audio
    // server cannot play.
    bool play();
    void pause();
    void stop();
    bool isPlaying() const { return m_playing; }
    QString errorString() const { return m_error; }

Q_SIGNALS:
    void finished();

private:
    static void writeCallback(pa_stream *s, size_t bytes, void *userdata);
    static void stateCallback(pa_stream *s, void *userdata);
    bool openStream();
    void closeStream();
    bool cork(bool corked);
    void flushStream();
    void onDrained();

    std::unique_ptr<AudioMixRenderer> m_renderer;
    std::shared_ptr<PulseContext> m_context;
    pa_stream *m_stream = nullptr;
    bool m_playing = false;
    std::atomic<bool> m_ended{false}; // the renderer ran dry; written on the audio thread
    std::atomic<bool> m_draining{false};
    QString m_error;
};

} // namespace Corvane
