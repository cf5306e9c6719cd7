#include "Integrations/Hotkeys/RealHotkeyService.h"

#include "Integrations/Hotkeys/HotkeyError.h"
#include "Platform/Input/InputError.h"
#include "Platform/Input/X11KeyTap.h"

namespace Corvane {

RealHotkeyService::RealHotkeyService(InputMonitoringCheck inputMonitoringGranted, QObject *parent)
    : QObject(parent)
    , m_inputMonitoringGranted(std::move(inputMonitoringGranted))
    , m_log(Logger::make(QStringLiteral("RealHotkeyService")))
{
}

RealHotkeyService::~RealHotkeyService() = default;

QCoro::Task<void> RealHotkeyService::start(KeystrokeChord chord)
{
    if (m_tap || m_starting)
        throw HotkeyError::alreadyRunning();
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
        m_log.error(u"start(chord:) refused — Input Monitoring not granted");
        throw HotkeyError::inputMonitoringNotGranted();
    }
    auto tap = std::make_unique<X11KeyTap>();
    try {
        tap->start();
    } catch (const InputError &error) {
        m_log.error(u"Key tap install failed: %1", pub(error.message()));
        if (error.code() == InputError::Code::displayUnavailable)
            throw HotkeyError::inputMonitoringNotGranted();
        throw HotkeyError::eventTapInstallFailed(-1, error.message());
    }
    m_matcher.emplace(chord);
    connect(tap.get(), &X11KeyTap::keyEvent, this, [this](const X11KeyEvent &event) {
        if (!m_matcher)
            return;
        if (auto reported = m_matcher->handle(event, QDateTime::currentDateTimeUtc()))
            m_events.send(*reported);
    });
    m_tap = std::move(tap);
    m_log.info(u"Key tap installed for chord %1", pub(chord.keyLabel()));
}

QCoro::Task<void> RealHotkeyService::stop()
{
    if (!m_tap)
        co_return;
    m_tap->stop();
    m_tap.reset();
    m_matcher.reset();
    m_log.info(u"Key tap removed");
}

} // namespace Corvane

#include "moc_RealHotkeyService.cpp"
