#pragma once

#include "Corvane/Meetings/DetectedCallsList.h"
#include "Corvane/AppState/DetectedCallsCoordinator.h"

namespace Corvane {

// The shell's detected calls as the meetings coordinator's list: what the
// coordinator detects is what the sidebar offers. The shell's coordinator
// must outlive it. Main thread.
class DetectedCallsCoordinatorList final : public DetectedCallsList
{
public:
    explicit DetectedCallsCoordinatorList(DetectedCallsCoordinator &calls)
        : m_calls(calls)
    {
    }

    void add(const DetectedCall &call) override { m_calls.add(call); }
    void remove(const QString &id) override { m_calls.remove(id); }
    void removeAll() override { m_calls.removeAll(); }

private:
    DetectedCallsCoordinator &m_calls;
};

} // namespace Corvane
