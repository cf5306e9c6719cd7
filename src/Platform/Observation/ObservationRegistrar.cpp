/*
 * Keeps the observers of one object and delivers notices to them before and after each write.
 * Reads go the other way: access() hands the shared state to the current tracking scope, which can
 * later add an observer through it. Tokens hold that state weakly, so a token can remove its
 * observer while the state lives and does nothing afterwards.
 */
#include "Platform/Observation/ObservationRegistrar.h"

#include "Platform/Observation/ObservationTrackingScope.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Corvane {

struct ObservationRegistrar::State
{
    std::vector<std::pair<int, Observer>> observers;
    // Starts at 1 because a token with id 0 is inactive.
    int nextId = 1;

    void remove(int id)
    {
        observers.erase(
            std::remove_if(observers.begin(), observers.end(), [id](const auto &entry) { return entry.first == id; }),
            observers.end());
    }
};

ObservationToken::ObservationToken(std::weak_ptr<void> state, int id)
    : m_state(std::move(state))
    , m_id(id)
{
}

// The source is left with id 0, so its destructor does not remove the observer that now belongs to
// this token.
ObservationToken::ObservationToken(ObservationToken &&other) noexcept
    : m_state(std::move(other.m_state))
    , m_id(std::exchange(other.m_id, 0))
{
}

ObservationToken &ObservationToken::operator=(ObservationToken &&other) noexcept
{
    if (this != &other) {
        // Drops the observer held so far; without this it would stay registered with no token left
        // to remove it.
        reset();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

ObservationToken::~ObservationToken()
{
    reset();
}

void ObservationToken::reset()
{
    if (m_id == 0)
        return;
    // The lock fails once the state is gone, and its observers went with it. The cast back from
    // void is valid only for a state made by ObservationRegistrar.
    if (auto state = std::static_pointer_cast<ObservationRegistrar::State>(m_state.lock()))
        state->remove(m_id);
    m_state.reset();
    m_id = 0;
}

// The state is made on first use: most records are read without anyone
// tracking or observing them (a fetch of thousands of rows for one list).
ObservationRegistrar::ObservationRegistrar() = default;

const std::shared_ptr<ObservationRegistrar::State> &ObservationRegistrar::state() const
{
    if (!m_state)
        m_state = std::make_shared<State>();
    return m_state;
}

ObservationRegistrar::~ObservationRegistrar() = default;

void ObservationRegistrar::access(const void *subject, int property) const
{
    // Without an active scope a read does not create the state.
    if (auto *scope = ObservationTrackingScope::current())
        scope->record(state(), subject, property);
}

void ObservationRegistrar::willSet(const void *subject, int property)
{
    // Checked before notify(), which relies on m_state being set.
    if (m_state && !m_state->observers.empty())
        notify({subject, property, ObservationPhase::willSet});
}

void ObservationRegistrar::didSet(const void *subject, int property)
{
    if (m_state && !m_state->observers.empty())
        notify({subject, property, ObservationPhase::didSet});
}

ObservationToken ObservationRegistrar::addObserver(Observer observer)
{
    return addObserver(state(), std::move(observer));
}

ObservationToken ObservationRegistrar::addObserver(const std::shared_ptr<void> &opaqueState, Observer observer)
{
    // Shares ownership during the call; the token gets only a weak reference.
    auto state = std::static_pointer_cast<State>(opaqueState);
    const int id = state->nextId++;
    state->observers.emplace_back(id, std::move(observer));
    return ObservationToken(state, id);
}

void ObservationRegistrar::notify(const ObservationNotice &notice)
{
    // Observers may add or remove observers (a tracking scope removes itself
    // when it fires), so dispatch over a snapshot; keep the state alive in case
    // an observer destroys the observed object.
    const std::shared_ptr<State> keepAlive = m_state;
    // Copying the functions also keeps a running observer's captures alive when it removes itself.
    const auto snapshot = keepAlive->observers;
    for (const auto &[id, observer] : snapshot) {
        // Skips observers removed during this dispatch: if observer 1 resets the token of observer
        // 2, the snapshot still lists 2 but it is not called. One added meanwhile first hears the
        // next notice.
        const bool stillThere = std::any_of(keepAlive->observers.begin(), keepAlive->observers.end(),
                                            [id = id](const auto &entry) { return entry.first == id; });
        if (stillThere)
            observer(notice);
    }
}

} // namespace Corvane
