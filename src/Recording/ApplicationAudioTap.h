#pragma once

#include "Platform/Logging/Logger.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace Corvane {

class AudioStreamMixer;
class PulseContext;
class PulseRecordStream;
struct PulseSinkInput;

// Hears one application: a monitor stream on each of that application's
// playback streams (sink inputs), attached as they appear, re-attached when
// one moves to another output and dropped when it ends, mixed into one mono
// signal. Other applications playing on the same output are not heard.
// Owner thread only; the samples arrive on the PulseAudio thread.
class ApplicationAudioTap : public QObject
{
    Q_OBJECT

public:
    using SampleSink = std::function<void(const float *samples, size_t count)>;

    // `applicationId` as the capturable applications name it
    // (applicationIdentifier()).
    ApplicationAudioTap(std::shared_ptr<PulseContext> context, QString applicationId, SampleSink sink,
                        QObject *parent = nullptr);
    ~ApplicationAudioTap() override;

    // Attaches to what the application plays now and follows its streams from
    // then on; an application that plays nothing yet is fine. False (with
    // errorString()) when the sound server cannot be asked.
    bool start();
    // Detaches; no sample is delivered after it returns.
    void stop();
    QString errorString() const { return m_error; }
    int attachedStreamCount() const { return int(m_streams.size()); }

    static bool belongsTo(const PulseSinkInput &input, const QString &applicationId);

private:
    void reconcile();
    void attach(uint32_t sinkInput);
    void detach(uint32_t sinkInput);
    void streamFailed(uint32_t sinkInput, const std::weak_ptr<PulseRecordStream> &which, const QString &message);

    std::shared_ptr<PulseContext> m_context;
    QString m_applicationId;
    std::shared_ptr<AudioStreamMixer> m_mixer;
    std::map<uint32_t, std::shared_ptr<PulseRecordStream>> m_streams;
    bool m_running = false;
    QString m_error;
    Logger m_log;
};

} // namespace Corvane
