#pragma once

#include "Platform/SignalOnce.h"

#include <QCoroTask>
#include <QObject>

namespace Corvane::Testing {

// Holds work until the test opens it: a fake service awaits wait() before it
// answers, so a test can act while the work is in flight.
class Gate : public QObject
{
    Q_OBJECT

public:
    QCoro::Task<void> wait()
    {
        if (m_open)
            co_return;
        ++m_waiting;
        co_await signalOnce(this, &Gate::opened);
        --m_waiting;
    }
    void open()
    {
        m_open = true;
        Q_EMIT opened();
    }
    int waiting() const { return m_waiting; }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
    int m_waiting = 0;
};

} // namespace Corvane::Testing
