#include "Platform/Observation/ObservationTracking.h"

#include "Platform/Observation/ObservationRegistrar.h"
#include "Platform/Observation/ObservationTrackingScope.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace Corvane {

namespace {
thread_local ObservationTrackingScope *t_currentScope = nullptr;
}

ObservationTrackingScope::ObservationTrackingScope()
    : m_outer(t_currentScope)
{
    t_currentScope = this;
}

ObservationTrackingScope::~ObservationTrackingScope()
{
    t_currentScope = m_outer;
}

ObservationTrackingScope *ObservationTrackingScope::current()
{
    return t_currentScope;
}

void ObservationTrackingScope::record(const std::shared_ptr<void> &state, const void *subject, int property)
{
    m_accesses.push_back({state, subject, property});
    // An outer track() depends on what the inner one reads as well.
    if (m_outer)
        m_outer->record(state, subject, property);
}

namespace {

// Shared by the observers one track() call installs: the first matching
// write fires onChange and removes them all.
struct PendingChange
{
    std::function<void()> onChange;
    std::vector<ObservationToken> tokens;
    CancellationRegistration cancellation;
    bool fired = false;
};

} // namespace

void ObservationTracking::track(const std::function<void()> &apply, std::function<void()> onChange,
                                const CancellationToken &token)
{
    if (token.isCancelled())
        return;
    std::vector<ObservationTrackingScope::Access> accesses;
    {
        ObservationTrackingScope scope;
        apply();
        accesses = scope.accesses();
    }
    if (accesses.empty())
        return;

    // Group the reads by registrar state; each gets one filtering observer.
    std::map<void *, std::pair<std::shared_ptr<void>, std::set<std::pair<const void *, int>>>> byState;
    for (const auto &access : accesses) {
        auto state = access.state.lock();
        if (!state)
            continue;
        auto &entry = byState[state.get()];
        entry.first = state;
        entry.second.insert({access.subject, access.property});
    }

    auto pending = std::make_shared<PendingChange>();
    pending->onChange = std::move(onChange);
    for (auto &[key, entry] : byState) {
        // Each observer holds the pending change; the change holds only tokens
        // (weak references to the registrars), so nothing forms a cycle, and
        // the change goes away with the last observed object or when it fires.
        pending->tokens.push_back(ObservationRegistrar::addObserver(
            entry.first, [pending, watched = std::move(entry.second)](const ObservationNotice &notice) {
                if (notice.phase != ObservationPhase::willSet || pending->fired
                    || !watched.contains({notice.subject, notice.property}))
                    return;
                pending->fired = true;
                auto callback = std::move(pending->onChange);
                pending->tokens.clear();
                pending->cancellation.reset();
                if (callback)
                    callback();
            }));
    }
    if (token.canBeCancelled()) {
        // Weak: the source must not keep the tracking (and what onChange holds) alive.
        pending->cancellation = token.onCancelled([weak = std::weak_ptr(pending)] {
            if (auto cancelled = weak.lock()) {
                cancelled->fired = true;
                cancelled->onChange = nullptr;
                cancelled->tokens.clear();
            }
        });
    }
}

} // namespace Corvane
