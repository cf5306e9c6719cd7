/*
 * Answers, at the moment of the call, whether audio, a folder, accessibility and X11 input can be
 * used. Nothing is cached, and a failure at any step is reported as a plain false without a
 * reason. The audio probes share connectedPulse(), the accessibility pair talks to the session
 * bus, and enableAccessibility() is the one that sets a value. Calls can block while a server
 * answers.
 */
#include "Permissions/CapabilityProbes.h"

#include "Platform/Audio/PulseContext.h"
#include "Platform/Audio/PulseRecordStream.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>

#include <xcb/record.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <dirent.h>

namespace Corvane::CapabilityProbes {

namespace {

// On a timeout the blocking call returns an error message, which both accessibility functions
// report as false.
constexpr int kDBusTimeoutMs = 1000;
const QString kA11yService = QStringLiteral("org.a11y.Bus");
const QString kA11yPath = QStringLiteral("/org/a11y/bus");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// A connection of the probe's own, so that a probe on a worker thread never
// shares the application's connection.
std::shared_ptr<PulseContext> connectedPulse()
{
    auto context = std::make_shared<PulseContext>();
    if (!context->connectToServer(std::chrono::seconds(2)))
        return nullptr;
    return context;
}

} // namespace

bool microphoneAvailable()
{
    const auto context = connectedPulse();
    if (!context)
        return false;
    const auto sources = context->sources();
    if (!sources)
        return false;
    // Monitor sources carry what a sink plays, so a machine that has only those counts as having
    // no microphone.
    return std::any_of(sources->begin(), sources->end(), [](const PulseSource &s) { return !s.isMonitor; });
}

bool systemAudioCapturable()
{
    const auto context = connectedPulse();
    if (!context)
        return false;
    const auto info = context->serverInfo();
    const auto sources = context->sources();
    if (!info || !sources || info->defaultSinkName.isEmpty())
        return false;
    // Only the monitor of the default sink will do; a monitor of some other output is ignored.
    const auto monitor = std::find_if(sources->begin(), sources->end(), [&](const PulseSource &s) {
        return s.isMonitor && s.monitorOfSinkName == info->defaultSinkName;
    });
    if (monitor == sources->end())
        return false;
    PulseRecordStream stream(context);
    // Opens a real stream, since a listed source may still refuse to open. The callbacks discard
    // samples and errors because only the result of start() matters.
    const bool opened = stream.start(
        monitor->name, [](const float *, size_t, std::chrono::microseconds) {}, [](const QString &) {}, false);
    stream.stop();
    return opened;
}

bool folderReadable(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    // Opening the directory tests actual access, which isDir() does not: a folder without read
    // permission passes the check above and fails here.
    DIR *dir = opendir(QFile::encodeName(path).constData());
    if (!dir)
        return false;
    closedir(dir);
    return true;
}

bool accessibilityEnabled()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kA11yService, kA11yPath, kPropertiesInterface,
                                                       QStringLiteral("Get"));
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    // Reading must not start the accessibility bus; only a request does.
    call.setAutoStartService(false);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kDBusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // If the reply holds no D-Bus variant, this yields an invalid QVariant, and the type test
    // below turns that into false.
    const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
    return value.typeId() == QMetaType::Bool && value.toBool();
}

bool enableAccessibility()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kA11yService, kA11yPath, kPropertiesInterface,
                                                       QStringLiteral("Set"));
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
    // Auto-start is left at its default here, so the call may launch the service. True means that
    // the request was accepted; the property is not read back.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kDBusTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Needs both extensions: RECORD to observe input and XTEST to send it. With only one of them
// present the answer is false.
bool x11InputAvailable()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false; // a session without X11 (Wayland only) cannot watch or send keys
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool usable = connection && !xcb_connection_has_error(connection);
    bool present = false;
    if (usable) {
        // The extension data belongs to the connection, so it is read before the disconnect and
        // must not be freed here.
        const xcb_query_extension_reply_t *record = xcb_get_extension_data(connection, &xcb_record_id);
        const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(connection, &xcb_test_id);
        present = record && record->present && xtest && xtest->present;
    }
    if (connection)
        xcb_disconnect(connection);
    return present;
}

} // namespace Corvane::CapabilityProbes
