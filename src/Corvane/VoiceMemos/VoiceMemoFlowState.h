#pragma once

// Where one voice memo is in its life. new: nothing recorded yet; active and
// paused: recording (the id names the memo until it is stored, elapsed is the
// recorded time when the state was entered); ready: finished, with the file;
// transcribing: stored as a transcript, handing off. final is shown like
// transcribing and entered by no operation.

#include "Platform/RawEnum.h"
#include "Platform/Store/PersistentIdentifier.h"

#include <QUrl>
#include <QUuid>

#include <variant>

namespace Corvane {

namespace VoiceMemoState {

struct New
{
    bool operator==(const New &) const = default;
};
struct Active
{
    QUuid recordingID;
    double elapsedSeconds = 0;
    bool operator==(const Active &) const = default;
};
struct Paused
{
    QUuid recordingID;
    double elapsedSeconds = 0;
    bool operator==(const Paused &) const = default;
};
struct Ready
{
    QUuid recordingID;
    QUrl audioURL;
    bool operator==(const Ready &) const = default;
};
struct Transcribing
{
    PersistentIdentifier transcriptID;
    bool operator==(const Transcribing &) const = default;
};
struct Final
{
    PersistentIdentifier transcriptID;
    bool operator==(const Final &) const = default;
};

} // namespace VoiceMemoState

using VoiceMemoFlowState = std::variant<VoiceMemoState::New, VoiceMemoState::Active, VoiceMemoState::Paused,
                                        VoiceMemoState::Ready, VoiceMemoState::Transcribing, VoiceMemoState::Final>;

enum class VoiceMemoSpeakerMode { single, multi };
CORVANE_RAW_ENUM_NAMES(VoiceMemoSpeakerMode, single, multi)

} // namespace Corvane
