#pragma once

// A two-track recorder the test steers: a start can be held until release()
// (to put calls in between), starts and stops can fail, and a stop returns a
// real sidecar with two track files in the test's folder.

#include "Platform/Cancellation.h"
#include "Recording/AudioRecorder.h"
#include "Recording/MixedRecordingMetadata.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <stdexcept>

namespace Corvane::Testing {

class ScriptedMeetingRecorder final : public AudioRecorder
{
public:
    explicit ScriptedMeetingRecorder(QString folder)
        : m_folder(std::move(folder))
    {
    }

    QCoro::Task<void> start(AudioCaptureSource source) override
    {
        ++starts;
        lastSource = source;
        if (holdStart) {
            m_release = std::make_shared<CancellationSource>();
            const auto release = m_release;
            co_await release->token().cancelled();
        }
        if (startFailure)
            throw std::runtime_error(startFailure->toStdString());
        if (running)
            throw std::runtime_error("already running");
        running = true;
    }

    QCoro::Task<QUrl> stop() override
    {
        ++stops;
        if (!running)
            throw std::runtime_error("not running");
        running = false;
        if (stopFailure)
            throw std::runtime_error(stopFailure->toStdString());
        co_return writeSidecar();
    }

    AsyncChannel<RecorderState> state() override { return m_state; }

    // Lets a held start go on.
    void release()
    {
        holdStart = false;
        if (m_release)
            m_release->cancel();
    }

    // The sidecar of the last stop: microphone 0...12.5 s, system 0.5...12 s.
    QUrl writeSidecar()
    {
        MixedRecordingMetadata metadata;
        metadata.id = QUuid::createUuid();
        metadata.startedAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
        const QString mic = metadata.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".mic.m4a");
        const QString system = metadata.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".sys.m4a");
        for (const QString &name : {mic, system}) {
            QFile file(QDir(m_folder).filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write("audio");
        }
        metadata.sources = {{AudioSource::microphone, mic, 0, 12.5}, {AudioSource::systemAudio, system, 0.5, 11.5}};
        lastSidecar = metadata;
        return QUrl::fromLocalFile(metadata.write(m_folder));
    }

    bool holdStart = false;
    std::optional<QString> startFailure;
    std::optional<QString> stopFailure;
    bool running = false;
    int starts = 0;
    int stops = 0;
    std::optional<AudioCaptureSource> lastSource;
    std::optional<MixedRecordingMetadata> lastSidecar;

private:
    QString m_folder;
    std::shared_ptr<CancellationSource> m_release;
    AsyncChannel<RecorderState> m_state;
};

} // namespace Corvane::Testing
