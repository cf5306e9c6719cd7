#include "Integrations/Hotkeys/RealEscapeKeyMonitor.h"

#include "Integrations/Hotkeys/EscapeKeyMonitorError.h"
#include "Platform/Input/InputError.h"
#include "Platform/Input/X11KeyTap.h"

namespace Corvane {

RealEscapeKeyMonitor::RealEscapeKeyMonitor(InputMonitoringCheck inputMonitoringGranted, QObject *parent)
    : QObject(parent)
    , m_inputMonitoringGranted(std::move(inputMonitoringGranted))
    , m_log(Logger::make(QStringLiteral("RealEscapeKeyMonitor")))
{
}

RealEscapeKeyMonitor::~RealEscapeKeyMonitor() = default;

QCoro::Task<void> RealEscapeKeyMonitor::start()
{
    if (m_tap || m_starting)
        co_return;
    m_starting = true;
    bool granted = false;
    try {
        auto check = m_inputMonitoringGranted();
        granted = co_await std::move(check);
    } catch (...) {
        m_starting = false;
        throw;
    }
    m_starting = false;
    if (!granted) {
        m_log.error(u"start() refused — Input Monitoring not granted");
        throw EscapeKeyMonitorError(EscapeKeyMonitorError::Code::inputMonitoringNotGranted);
    }
    auto tap = std::make_unique<X11KeyTap>();
    try {
        tap->start();
    } catch (const InputError &error) {
        m_log.error(u"Key tap install failed for Escape watcher: %1", pub(error.message()));
        throw EscapeKeyMonitorError(error.code() == InputError::Code::displayUnavailable
                                        ? EscapeKeyMonitorError::Code::inputMonitoringNotGranted
                                        : EscapeKeyMonitorError::Code::eventTapInstallFailed);
    }
    connect(tap.get(), &X11KeyTap::keyEvent, this, [this](const X11KeyEvent &event) {
        if (event.isPress && event.keysym == X11KeyEvent::escape)
            m_events.send(EscapePress{});
    });
    m_tap = std::move(tap);
    m_log.info(u"Key tap installed for Escape watcher");
}

QCoro::Task<void> RealEscapeKeyMonitor::stop()
{
    if (!m_tap)
        co_return;
    m_tap->stop();
    m_tap.reset();
    m_log.info(u"Key tap removed for Escape watcher");
}

} // namespace Corvane

#include "moc_RealEscapeKeyMonitor.cpp"
