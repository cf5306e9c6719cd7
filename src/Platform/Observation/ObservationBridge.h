#pragma once

#include "Platform/Cancellation.h"

#include <QObject>

#include <functional>

namespace Corvane {

// Record observation as a Qt change signal, for view models:
//
//   m_titleBridge = new ObservationBridge([this] { setTitle(m_recording->title()); }, this);
//
// Runs `apply` at once and tracks the record properties it reads. After a
// write to one of them, `apply` runs again (tracking afresh) once the write
// is done, on the next turn of the event loop, and changed() is emitted;
// several writes in one turn make one refresh. `apply` sets the view model's
// own properties, whose setters emit their NOTIFY signals only on a real
// change.
//
// The tracking ends with cancel() or when the bridge (or its parent) is
// destroyed; no refresh runs after that. Used on the thread of the records.
class ObservationBridge : public QObject
{
    Q_OBJECT

public:
    explicit ObservationBridge(std::function<void()> apply, QObject *parent = nullptr);
    ~ObservationBridge() override;

    void cancel();
    bool isActive() const { return !m_cancellation.isCancelled(); }

Q_SIGNALS:
    // After `apply` has taken in a change.
    void changed();

private:
    void track();
    void refresh();

    std::function<void()> m_apply;
    CancellationSource m_cancellation;
};

} // namespace Corvane
