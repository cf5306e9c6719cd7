#pragma once

// One capture in progress or being transcribed, as the sidebar, the tray and
// the queue show it. Never stored or encoded.

#include "Platform/Store/PersistentIdentifier.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace Corvane {

struct ActiveRecordingDescriptor
{
    struct State
    {
        enum class Kind { recording, paused, transcribing };
        Kind kind = Kind::recording;
        std::optional<double> progress; // transcribing only; absent until reported

        static State recording() { return {}; }
        static State paused() { return {Kind::paused, std::nullopt}; }
        static State transcribing(std::optional<double> progress) { return {Kind::transcribing, progress}; }
        bool operator==(const State &) const = default;
    };
    enum class Mode { voiceMemo, meeting };
    enum class SourceCoverage { both, microphoneOnly, systemAudioOnly };

    QUuid id;
    QString title;
    QDateTime startedAt;
    double elapsedSeconds = 0;
    State state;
    Mode mode = Mode::voiceMemo;
    SourceCoverage sourceCoverage = SourceCoverage::both;
    std::optional<QString> platform;
    std::optional<PersistentIdentifier> meetingID;

    // A meeting still capturing (recording or paused).
    bool isLiveMeeting() const { return mode == Mode::meeting && state.kind != State::Kind::transcribing; }

    bool operator==(const ActiveRecordingDescriptor &) const = default;
};

} // namespace Corvane
