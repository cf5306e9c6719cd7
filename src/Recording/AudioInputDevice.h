#pragma once

#include <QString>

namespace Corvane {

// One audio input device. `id` is the PulseAudio source name: stable across
// restarts, and the value stored in RecordingSettings::inputDevice.
struct AudioInputDevice
{
    QString id;
    QString name;
    bool isDefault = false;

    bool operator==(const AudioInputDevice &) const = default;
};

} // namespace Corvane
