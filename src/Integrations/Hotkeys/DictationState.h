#pragma once

#include "Integrations/Hotkeys/DictationError.h"

#include <QDateTime>
#include <QUuid>

#include <optional>

namespace Corvane {

// Where hotkey dictation stands. Only the fields of the state's kind are set
// (the makers leave the others empty), so equality is member-wise: two
// recording states are equal only with the same start and level.
struct DictationState
{
    enum class Kind { idle, recording, transcribing, pasting, completed, failed };

    Kind kind = Kind::idle;
    QDateTime started;                   // recording
    float level = 0;                     // recording
    double progress = 0;                 // transcribing
    QUuid transcriptID;                  // completed: the stored transcript
    std::optional<DictationError> error; // failed

    bool operator==(const DictationState &) const = default;

    static DictationState idle() { return {}; }
    static DictationState recording(QDateTime started, float level)
    {
        DictationState state;
        state.kind = Kind::recording;
        state.started = std::move(started);
        state.level = level;
        return state;
    }
    static DictationState transcribing(double progress)
    {
        DictationState state;
        state.kind = Kind::transcribing;
        state.progress = progress;
        return state;
    }
    static DictationState pasting()
    {
        DictationState state;
        state.kind = Kind::pasting;
        return state;
    }
    static DictationState completed(QUuid transcriptID)
    {
        DictationState state;
        state.kind = Kind::completed;
        state.transcriptID = transcriptID;
        return state;
    }
    static DictationState failed(DictationError error)
    {
        DictationState state;
        state.kind = Kind::failed;
        state.error = std::move(error);
        return state;
    }
};

} // namespace Corvane
