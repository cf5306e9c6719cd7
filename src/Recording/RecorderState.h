#pragma once

#include "Recording/InterruptionReason.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <variant>

namespace Corvane {

// The events of a recorder's state stream, one struct per case.
namespace RecorderEvent {

struct Idle
{
    bool operator==(const Idle &) const = default;
};
struct Starting
{
    bool operator==(const Starting &) const = default;
};
struct Recording
{
    bool operator==(const Recording &) const = default;
};
struct Paused
{
    bool operator==(const Paused &) const = default;
};
struct Stopping
{
    bool operator==(const Stopping &) const = default;
};
// The capture's result: the audio file, or a mixed capture's sidecar.
struct Finished
{
    QUrl url;
    bool operator==(const Finished &) const = default;
};
struct Failed
{
    QString message;
    bool operator==(const Failed &) const = default;
};
struct Interrupted
{
    InterruptionReason reason;
    bool operator==(const Interrupted &) const = default;
};
struct TakeStarted
{
    QUuid id;
    double atSeconds = 0;
    int64_t index = 0;
    bool operator==(const TakeStarted &) const = default;
};
struct MarkerDropped
{
    QUuid id;
    double atSeconds = 0;
    std::optional<QString> label;
    bool operator==(const MarkerDropped &) const = default;
};
struct NoteAttached
{
    QUuid id;
    double atSeconds = 0;
    QString body;
    std::optional<QUuid> takeID;
    bool operator==(const NoteAttached &) const = default;
};

} // namespace RecorderEvent

using RecorderState =
    std::variant<RecorderEvent::Idle, RecorderEvent::Starting, RecorderEvent::Recording, RecorderEvent::Paused,
                 RecorderEvent::Stopping, RecorderEvent::Finished, RecorderEvent::Failed, RecorderEvent::Interrupted,
                 RecorderEvent::TakeStarted, RecorderEvent::MarkerDropped, RecorderEvent::NoteAttached>;

// A readable one-line form ("failed(\"…\")", "interrupted(routeChange)"), for
// logs and test output.
QString describe(const RecorderState &state);

} // namespace Corvane
