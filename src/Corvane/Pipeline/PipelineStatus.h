#pragma once

// The state of a pipeline's current or last run. Two statuses are equal when
// they are the same case with equal payloads; progress compares as a double,
// so a NaN progress equals nothing (not even itself).

#include <QDebug>
#include <QString>

namespace Corvane {

struct PipelineStatus
{
    enum class Kind { idle, recording, transcribing, completed, failed };

    Kind kind = Kind::idle;
    double progress = 0; // transcribing: the engine's last value, unclamped
    QString message;     // failed: what went wrong

    static PipelineStatus idle() { return {}; }
    static PipelineStatus recording() { return {Kind::recording, 0, {}}; }
    static PipelineStatus transcribing(double progress) { return {Kind::transcribing, progress, {}}; }
    static PipelineStatus completed() { return {Kind::completed, 0, {}}; }
    static PipelineStatus failed(QString message) { return {Kind::failed, 0, std::move(message)}; }

    // A run is in flight: the only states that keep another entry out.
    bool isBusy() const { return kind == Kind::recording || kind == Kind::transcribing; }

    bool operator==(const PipelineStatus &other) const;
};

// "idle", "transcribing(0.5)", "failed(Save failed: …)"
QString describe(const PipelineStatus &status);
void PrintTo(const PipelineStatus &status, std::ostream *os);

} // namespace Corvane
