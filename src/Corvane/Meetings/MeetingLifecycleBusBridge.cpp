#include "Corvane/Meetings/MeetingLifecycleBusBridge.h"

#include "Corvane/AppState/AppEventBus.h"
#include "Recording/Meetings/MeetingLifecycle.h"

namespace Corvane {

namespace {

// The bus outlives the bridge's loop only while the token is not cancelled:
// stop() (and the bridge's destruction) cancel it before anything goes away.
QCoro::Task<void> forward(AsyncChannel<MeetingLifecycleEvent> events, AppEventBus *bus, CancellationToken token)
{
    while (true) {
        auto receiving = events.next(token);
        auto event = co_await std::move(receiving);
        if (!event || token.isCancelled())
            co_return;
        bus->post(AppEvent::meetingLifecycle(std::move(*event)));
    }
}

} // namespace

MeetingLifecycleBusBridge::MeetingLifecycleBusBridge(MeetingLifecycle &lifecycle, AppEventBus &bus)
    : m_lifecycle(lifecycle)
    , m_bus(bus)
{
}

MeetingLifecycleBusBridge::~MeetingLifecycleBusBridge()
{
    stop();
}

void MeetingLifecycleBusBridge::start()
{
    if (m_running)
        return;
    m_running = std::make_unique<CancellationSource>();
    [[maybe_unused]] auto loop = forward(m_lifecycle.events(), &m_bus, m_running->token());
}

void MeetingLifecycleBusBridge::stop()
{
    if (auto running = std::exchange(m_running, nullptr))
        running->cancel();
}

} // namespace Corvane
