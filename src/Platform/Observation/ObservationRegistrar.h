#pragma once

#include <functional>
#include <memory>

namespace Corvane {

enum class ObservationPhase { willSet, didSet };

// One notice about one property of one observed object.
struct ObservationNotice
{
    const void *subject = nullptr;
    int property = -1;
    ObservationPhase phase = ObservationPhase::willSet;
};

// Removes its observer when destroyed (or on reset()); safe to outlive the registrar.
class ObservationToken
{
public:
    ObservationToken() = default;
    ObservationToken(std::weak_ptr<void> state, int id);
    ObservationToken(ObservationToken &&other) noexcept;
    ObservationToken &operator=(ObservationToken &&other) noexcept;
    ObservationToken(const ObservationToken &) = delete;
    ObservationToken &operator=(const ObservationToken &) = delete;
    ~ObservationToken();

    void reset();
    bool isActive() const { return m_id != 0; }

private:
    std::weak_ptr<void> m_state;
    int m_id = 0;
};

// The per-object registrar: every read of a property is reported to the
// tracking scopes active on this thread (see ObservationTracking), and every
// write is bracketed by a notice before and after it. Writes are never
// compared with the old value: storing an equal value notifies again, because
// observers may rely on each assignment (a Qt-style "if equal return" setter
// would hide it).
class ObservationRegistrar
{
public:
    using Observer = std::function<void(const ObservationNotice &)>;

    ObservationRegistrar();
    ~ObservationRegistrar();
    ObservationRegistrar(const ObservationRegistrar &) = delete;
    ObservationRegistrar &operator=(const ObservationRegistrar &) = delete;

    void access(const void *subject, int property) const;
    void willSet(const void *subject, int property);
    void didSet(const void *subject, int property);

    template<typename Mutation>
    void withMutation(const void *subject, int property, Mutation &&mutation)
    {
        willSet(subject, property);
        std::forward<Mutation>(mutation)();
        didSet(subject, property);
    }

    // Every notice of every property of this object, until the token goes.
    [[nodiscard]] ObservationToken addObserver(Observer observer);

    struct State;

    // Adds an observer to a registrar known only by the state a tracking
    // scope recorded (used by ObservationTracking).
    [[nodiscard]] static ObservationToken addObserver(const std::shared_ptr<void> &state, Observer observer);

private:
    void notify(const ObservationNotice &notice);
    const std::shared_ptr<State> &state() const;
    mutable std::shared_ptr<State> m_state;
};

} // namespace Corvane
