#pragma once

#include <QString>

#include <cstdint>

namespace Corvane {

// What the server reports about itself: its default devices.
struct PulseServerInfo
{
    QString defaultSinkName;
    QString defaultSourceName;
    QString serverName;
    QString serverVersion;

    bool operator==(const PulseServerInfo &) const = default;
};

// One source (an input device or a sink's monitor), in the server's order.
struct PulseSource
{
    uint32_t index = 0;
    QString name;        // stable across restarts; what settings store
    QString description; // the human-readable name
    bool isMonitor = false;
    QString monitorOfSinkName; // empty unless isMonitor
    uint8_t channels = 0;

    bool operator==(const PulseSource &) const = default;
};

// One sink: an output device.
struct PulseSink
{
    uint32_t index = 0;
    QString name;
    QString description;
    QString monitorSourceName;

    bool operator==(const PulseSink &) const = default;
};

// One playback stream of a client (an application playing sound).
struct PulseSinkInput
{
    uint32_t index = 0;
    uint32_t clientIndex = 0;
    QString applicationName;
    QString applicationId; // application.id (desktop-file id when the client sets it)
    QString processBinary; // application.process.binary
    int32_t processId = 0; // application.process.id, 0 when unknown

    bool operator==(const PulseSinkInput &) const = default;
};

// One recording stream of a client (an application reading a source).
struct PulseSourceOutput
{
    uint32_t index = 0;
    uint32_t clientIndex = 0;
    uint32_t sourceIndex = 0;
    bool corked = false; // paused: the client holds the stream but reads nothing
    QString applicationName;
    QString applicationId;
    QString processBinary;
    int32_t processId = 0;

    bool operator==(const PulseSourceOutput &) const = default;
};

// One connected client.
struct PulseClient
{
    uint32_t index = 0;
    QString applicationName;
    QString applicationId;
    QString processBinary;
    int32_t processId = 0;

    bool operator==(const PulseClient &) const = default;
};

} // namespace Corvane
