#pragma once

// The newest of a view's look-ups wins. Each look-up that fills a view (a
// search, a list of models, contacts) takes a ticket when it starts; its
// answer, a result or a failure alike, is applied only while that ticket is
// still the newest. An older answer that arrives late is dropped, so it can
// neither overwrite the newer results nor wipe them with its error.
//
//   void FooViewModel::search()
//   {
//       const auto ticket = m_search.begin();
//       run([service = m_service, query = m_query] { return service->find(query); },
//           m_search.answer(ticket, [this](QList<Match> matches) { setMatches(matches); }),
//           m_search.answer(ticket, [this](const std::exception &) { setMatches({}); }));
//   }
//
// drop() makes every look-up in flight stale without starting a new one (a
// cleared query). The wrapped functions hold a pointer to this object: keep
// it as long as they can be called (a member of the view model whose run()
// calls them). GUI thread only.

#include <QtGlobal>

#include <utility>

namespace Corvane {

class LatestRequest
{
public:
    class Ticket
    {
    public:
        Ticket() = default;

    private:
        friend class LatestRequest;
        explicit Ticket(quint64 generation)
            : m_generation(generation)
        {
        }
        quint64 m_generation = 0;
    };

    // Starts a look-up: the answers of every earlier one are stale from now on.
    Ticket begin() { return Ticket(++m_generation); }
    // Every look-up in flight is stale.
    void drop() { ++m_generation; }
    bool isCurrent(const Ticket &ticket) const { return ticket.m_generation == m_generation && m_generation != 0; }

    // `apply`, called with the answer only while `ticket` is the newest.
    template<typename F>
    auto answer(Ticket ticket, F apply) const
    {
        return [this, ticket, apply = std::move(apply)](auto &&...value) {
            if (isCurrent(ticket))
                apply(std::forward<decltype(value)>(value)...);
        };
    }

private:
    quint64 m_generation = 0;
};

} // namespace Corvane
