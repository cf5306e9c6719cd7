#pragma once

// The marks a voice memo collects while it records, kept in memory until the
// memo is stored (deferred, or with its transcript), and the booth's view of
// them.

#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>

namespace Corvane {

struct PendingTake
{
    QUuid id;
    qint64 index = 1;              // 1 for the first take
    double startOffsetSeconds = 0; // recorded time, pauses left out
    bool operator==(const PendingTake &) const = default;
};

struct PendingMarker
{
    QUuid id;
    double timecodeSeconds = 0;
    std::optional<QString> label;
    std::chrono::nanoseconds droppedAt{0}; // monotonic; measures how late an undo came
    bool operator==(const PendingMarker &) const = default;
};

struct PendingNote
{
    QUuid id;
    double timecodeSeconds = 0; // where the composer was opened
    QString body;
    bool operator==(const PendingNote &) const = default;
};

// The open note composer: its pinned time and the text typed so far.
struct NoteComposerState
{
    QString timecode;
    double timecodeSeconds = 0;
    QString takeDisplayName;
    QString body;
    bool operator==(const NoteComposerState &) const = default;
};

// The marker toast; while it shows, the last marker can be undone.
struct MarkerToastState
{
    QString timecode;
    bool operator==(const MarkerToastState &) const = default;
};

// One row of the booth's takes rail.
struct TakeViewData
{
    QUuid id;
    QString displayName;
    QString startTimecode;
    std::optional<QString> snippet;
    bool isLive = false;
    bool operator==(const TakeViewData &) const = default;
};

// The four lines of the booth's live-transcript stage.
struct LiveTranscriptWindow
{
    std::optional<QString> ghost;
    std::optional<QString> faint;
    std::optional<QString> dim;
    QString current;
    bool operator==(const LiveTranscriptWindow &) const = default;
};

enum class MarkPill { newTake, marker, note };

} // namespace Corvane
