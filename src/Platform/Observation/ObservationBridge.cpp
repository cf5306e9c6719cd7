#include "Platform/Observation/ObservationBridge.h"

#include "Platform/Observation/ObservationTracking.h"

#include <QPointer>

namespace Corvane {

ObservationBridge::ObservationBridge(std::function<void()> apply, QObject *parent)
    : QObject(parent)
    , m_apply(std::move(apply))
{
    track();
}

ObservationBridge::~ObservationBridge()
{
    cancel();
}

void ObservationBridge::cancel()
{
    m_cancellation.cancel();
}

void ObservationBridge::track()
{
    ObservationTracking::track(
        m_apply,
        [self = QPointer(this)] {
            // Told before the write: the new value is readable only once the
            // writer is done, so the refresh waits for the event loop.
            // A tracking fires once, so several writes make one refresh.
            if (self)
                QMetaObject::invokeMethod(self.data(), &ObservationBridge::refresh, Qt::QueuedConnection);
        },
        m_cancellation.token());
}

void ObservationBridge::refresh()
{
    if (m_cancellation.isCancelled())
        return;
    track();
    Q_EMIT changed();
}

} // namespace Corvane

#include "moc_ObservationBridge.cpp"
