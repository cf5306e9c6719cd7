#pragma once

#include "Platform/AsyncChannel.h"
#include "Platform/ComponentError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/RawEnum.h"
#include "Recording/AudioInputDevice.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class PulseContext;

enum class AudioDeviceCatalogErrorCode { serverQueryFailure };
CORVANE_RAW_ENUM_NAMES(AudioDeviceCatalogErrorCode, serverQueryFailure)
using AudioDeviceCatalogError = ComponentError<AudioDeviceCatalogErrorCode>;

// The machine's audio input devices (PulseAudio sources that are not a
// sink's monitor), in the server's order, and which one is the default.
//
// changes() publishes the first enumeration (also when empty), then every
// list that differs from the last one published. The catalog re-enumerates
// every poll interval and also as soon as the server reports a source or
// default change. One consumer per catalog; the stream ends with the catalog.
class AudioDeviceCatalog : public QObject
{
    Q_OBJECT

public:
    explicit AudioDeviceCatalog(std::shared_ptr<PulseContext> context,
                                std::chrono::milliseconds pollInterval = std::chrono::seconds(2),
                                QObject *parent = nullptr);
    ~AudioDeviceCatalog() override;

    AsyncChannel<std::vector<AudioInputDevice>> changes() const { return m_changes; }

    // Enumerates now; throws AudioDeviceCatalogError when the server cannot be asked.
    std::vector<AudioInputDevice> inputDevices();
    // First enumeration and publication, then polling; later calls do nothing.
    void start();
    // One re-enumeration; publishes only on a difference.
    void poll();

    // Device operations that need no catalog, callable from any thread, also
    // while a catalog or a recorder uses the same connection. Device ids are
    // source indexes.
    static std::optional<uint32_t> defaultInputDeviceID(PulseContext &context);
    static std::optional<uint32_t> deviceID(const QString &uid, PulseContext &context);
    // Changes the server's default input: a user choice from the settings,
    // never a side effect of recording.
    static bool setDefaultInputDevice(uint32_t deviceID, PulseContext &context);
    static std::optional<AudioInputDevice> resolveDevice(const QString &preferredUID,
                                                         const std::vector<AudioInputDevice> &devices);

private:
    static std::vector<AudioInputDevice> enumerate(PulseContext &context);

    std::shared_ptr<PulseContext> m_context;
    AsyncChannel<std::vector<AudioInputDevice>> m_changes;
    std::vector<AudioInputDevice> m_lastSnapshot;
    QTimer m_pollTimer;
    bool m_started = false;
    Logger m_log;
};

} // namespace Corvane
