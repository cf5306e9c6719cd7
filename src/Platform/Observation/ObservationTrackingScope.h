#pragma once

#include <memory>
#include <vector>

namespace Corvane {

// The reads collected while ObservationTracking::track runs its code; one per
// nested track() call, innermost current. Internal to the observation library.
class ObservationTrackingScope
{
public:
    struct Access
    {
        std::weak_ptr<void> state;
        const void *subject;
        int property;
    };

    ObservationTrackingScope();
    ~ObservationTrackingScope();
    ObservationTrackingScope(const ObservationTrackingScope &) = delete;
    ObservationTrackingScope &operator=(const ObservationTrackingScope &) = delete;

    static ObservationTrackingScope *current();
    void record(const std::shared_ptr<void> &state, const void *subject, int property);
    const std::vector<Access> &accesses() const { return m_accesses; }

private:
    ObservationTrackingScope *m_outer;
    std::vector<Access> m_accesses;
};

} // namespace Corvane
