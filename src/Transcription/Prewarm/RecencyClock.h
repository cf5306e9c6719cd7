#pragma once

#include <QCoroTask>

#include <limits>

namespace Corvane {

// How many days ago the newest transcript was made.
class RecencyClock
{
public:
    // No transcript, or no distance available.
    static constexpr int noTranscript = std::numeric_limits<int>::max();

    virtual ~RecencyClock() = default;
    // Never fails.
    virtual QCoro::Task<int> daysSinceLastTranscribe() = 0;
};

// A fixed answer, for previews and tests of callers.
class FakeRecencyClock final : public RecencyClock
{
public:
    explicit FakeRecencyClock(int daysSince)
        : m_daysSince(daysSince)
    {
    }
    int daysSince() const { return m_daysSince; }
    QCoro::Task<int> daysSinceLastTranscribe() override { co_return m_daysSince; }

private:
    int m_daysSince;
};

} // namespace Corvane
