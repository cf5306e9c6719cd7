#pragma once

// The transcript page's playback, as a PlaybackBar reads its player: the
// playhead (a fraction of the recording), the recording's length and
// waveform, whether its audio plays and whether it is playing, the speed
// (snapped to a fixed speed and stored under the key the page is given:
// dictations remember their own) and the committed seeks. The audio plays
// through TranscriptPlayback once a transcript shows, when there is an
// audio server and the audio resolves; otherwise the audio shows as
// unavailable and seeking moves only the reading position.
//
// Every move of the playhead (a tick, a drag, a seek) is handed to the page
// through `moved`, with the playhead in seconds, before the position's
// change is announced, so the rows under the playhead are marked first.

#include "Corvane/Screens/Reading/TranscriptPlayback.h"
#include "Platform/SettingKey.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace Corvane {

class Recording;
class UserDefaults;

class TranscriptPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the transcript page's view model")
    Q_PROPERTY(
        double playbackPosition READ playbackPosition WRITE setPlaybackPosition NOTIFY playbackPositionChanged FINAL)
    Q_PROPERTY(double totalDuration READ totalDuration NOTIFY shown FINAL)
    Q_PROPERTY(QByteArray waveformPeaks READ waveformPeaks NOTIFY shown FINAL)
    Q_PROPERTY(bool hasPlayableAudio READ hasPlayableAudio NOTIFY playbackStateChanged FINAL)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playbackStateChanged FINAL)
    Q_PROPERTY(double playbackSpeed READ playbackSpeed WRITE setPlaybackSpeed NOTIFY playbackSpeedChanged FINAL)
    Q_PROPERTY(int seekCount READ seekCount NOTIFY playbackPositionChanged FINAL)

public:
    struct Services
    {
        UserDefaults &defaults;
        const SettingKey<double> &speedKey;
        // None (no audio server): nothing plays.
        TranscriptPlayback::ControllerFactory controllers;
        // Where the recordings' tracks are; empty for the default folder.
        QString recordingsDirectory;
    };

    // `moved` gets the playhead in seconds after every move.
    TranscriptPlayer(Services services, std::function<void(double playheadSeconds)> moved, QObject *parent = nullptr);
    ~TranscriptPlayer() override;

    // The recording shown: its length in seconds and its waveform.
    void show(double totalDuration, QByteArray peaks);
    // Playback of `recording`'s audio for the transcript `transcriptId`,
    // made once (later calls keep the first).
    void start(const Recording *recording, const QString &transcriptId);

    double playbackPosition() const { return m_position; }
    // Moves the reading position without seeking (a scrubber being dragged).
    void setPlaybackPosition(double fraction);
    double totalDuration() const { return m_totalDuration; }
    QByteArray waveformPeaks() const { return m_peaks; }
    // The playhead in seconds (the position clamped to the recording).
    double playheadSeconds() const;
    bool hasPlayableAudio() const { return m_playback && m_playback->isAvailable(); }
    bool isPlaying() const { return m_playback && m_playback->isPlaying(); }
    double playbackSpeed() const { return m_speed; }
    void setPlaybackSpeed(double rate);
    // How many seeks were committed (a drag commits one, at its end).
    int seekCount() const { return m_seekCount; }

    // Pauses when playing, else plays from the playhead at the current speed.
    Q_INVOKABLE void togglePlayback();
    // Commits a position (the end of a drag, a click, a slider change).
    Q_INVOKABLE void seek(double fraction);
    // The same to a time in the recording, in seconds; nothing without a length.
    void seekToSeconds(double seconds);

Q_SIGNALS:
    void shown();
    void playbackPositionChanged();
    void playbackSpeedChanged();
    void playbackStateChanged();

private:
    Services m_services;
    std::function<void(double)> m_moved;
    std::unique_ptr<TranscriptPlayback> m_playback;
    double m_position = 0;
    double m_totalDuration = 0;
    QByteArray m_peaks;
    double m_speed = 1.0;
    int m_seekCount = 0;
};

} // namespace Corvane
