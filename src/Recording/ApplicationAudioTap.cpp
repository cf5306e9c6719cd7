#include "Recording/ApplicationAudioTap.h"

#include "Platform/ApplicationIdentifier.h"
#include "Platform/Audio/PulseContext.h"
#include "Platform/Audio/PulseInfo.h"
#include "Platform/Audio/PulseRecordStream.h"
#include "Recording/AudioStreamMixer.h"

#include <QPointer>

#include <set>

namespace Corvane {

namespace {

// Streams deliver in 50 ms fragments; one that has delivered nothing for
// this long is silent (paused or idle) rather than late.
constexpr size_t kMaxLagSamples = PulseRecordStream::kSampleRate / 5;

} // namespace

ApplicationAudioTap::ApplicationAudioTap(std::shared_ptr<PulseContext> context, QString applicationId,
                                         SampleSink sink, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_applicationId(std::move(applicationId))
    , m_mixer(std::make_shared<AudioStreamMixer>(std::move(sink), kMaxLagSamples))
    , m_log(Logger::make(QStringLiteral("ApplicationAudioTap")))
{
}

ApplicationAudioTap::~ApplicationAudioTap()
{
    stop();
}

bool ApplicationAudioTap::belongsTo(const PulseSinkInput &input, const QString &applicationId)
{
    return !applicationId.isEmpty() && applicationIdentifier(input.applicationId, input.processBinary) == applicationId;
}

bool ApplicationAudioTap::start()
{
    if (m_running)
        return true;
    if (!m_context->ensureConnected() || !m_context->sinkInputs()) {
        m_error = m_context->errorString();
        return false;
    }
    m_running = true;
    connect(m_context.get(), &PulseContext::sinkInputsChanged, this, &ApplicationAudioTap::reconcile);
    reconcile();
    m_log.info(u"Following the playback of %1 (%2 stream(s) now)", pub(m_applicationId),
               pub(qint64(m_streams.size())));
    return true;
}

void ApplicationAudioTap::stop()
{
    m_running = false;
    disconnect(m_context.get(), nullptr, this, nullptr);
    while (!m_streams.empty())
        detach(m_streams.begin()->first);
}

void ApplicationAudioTap::reconcile()
{
    if (!m_running)
        return;
    const auto inputs = m_context->sinkInputs();
    if (!inputs)
        return; // the connection is gone; the streams report their own failure
    std::set<uint32_t> wanted;
    for (const PulseSinkInput &input : *inputs) {
        if (belongsTo(input, m_applicationId))
            wanted.insert(input.index);
    }
    std::vector<uint32_t> gone;
    for (const auto &[index, stream] : m_streams) {
        if (!wanted.contains(index))
            gone.push_back(index);
    }
    for (const uint32_t index : gone)
        detach(index);
    for (const uint32_t index : wanted) {
        if (!m_streams.contains(index))
            attach(index);
    }
}

void ApplicationAudioTap::attach(uint32_t sinkInput)
{
    auto stream = std::make_shared<PulseRecordStream>(m_context);
    m_mixer->addStream(sinkInput);
    QPointer<ApplicationAudioTap> self(this);
    const std::weak_ptr<PulseRecordStream> which = stream;
    const std::weak_ptr<AudioStreamMixer> mixer = m_mixer;
    // A monitor on a sink input is set up by a local round trip to the
    // server; attaching here keeps the set of streams owned by one thread.
    const bool started = stream->startMonitoringSinkInput(
        sinkInput,
        [mixer, sinkInput](const float *samples, size_t count, std::chrono::microseconds) {
            if (auto m = mixer.lock())
                m->push(sinkInput, samples, count);
        },
        [self, sinkInput, which](const QString &message) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, sinkInput, which, message] {
                    if (self)
                        self->streamFailed(sinkInput, which, message);
                },
                Qt::QueuedConnection);
        });
    if (!started) {
        // Usually the stream ended meanwhile; the next change tries again if not.
        m_log.debug(u"Could not attach to playback stream %1: %2", pub(qint64(sinkInput)), pub(stream->errorString()));
        m_mixer->removeStream(sinkInput);
        return;
    }
    m_streams.emplace(sinkInput, std::move(stream));
    m_log.debug(u"Attached to playback stream %1", pub(qint64(sinkInput)));
}

void ApplicationAudioTap::detach(uint32_t sinkInput)
{
    const auto it = m_streams.find(sinkInput);
    if (it == m_streams.end())
        return;
    it->second->stop();
    m_streams.erase(it);
    m_mixer->removeStream(sinkInput);
}

void ApplicationAudioTap::streamFailed(uint32_t sinkInput, const std::weak_ptr<PulseRecordStream> &which,
                                       const QString &message)
{
    const auto it = m_streams.find(sinkInput);
    if (it == m_streams.end() || it->second != which.lock())
        return;
    // The server ends a sink input's monitor when the sink input ends or
    // moves to another output; a moved one is attached again.
    m_log.debug(u"Playback stream %1 monitor ended: %2", pub(qint64(sinkInput)), pub(message));
    detach(sinkInput);
    reconcile();
}

} // namespace Corvane

#include "moc_ApplicationAudioTap.cpp"
