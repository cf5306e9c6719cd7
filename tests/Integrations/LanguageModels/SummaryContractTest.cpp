/*
 * Checks how oneShotSummaryStream() turns a provider's single summarize() call into a stream of
 * events, using a scripted provider whose outcome runs after a short timer. One test reads the
 * stream to its end for a result and for two kinds of error; another drops the reader early and
 * looks at the provider's counters. The last compares SummaryError values, which the event
 * comparisons rely on.
 */
#include "Integrations/LanguageModels/Contracts/StreamingSummaryProvider.h"
#include "ScriptedProviders.h"

#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Corvane {
namespace {

using namespace Testing;

// Returns only once the stream has closed, so it also shows that the stream finishes after its
// last event.
std::vector<SummaryStreamEvent> drain(SummaryEventStream stream)
{
    std::vector<SummaryStreamEvent> events;
    while (auto event = runTask(stream.next()))
        events.push_back(*event);
    return events;
}

TEST(SummaryContractTest, OneShotStreamCarriesTheResultOrTheError)
{
    const SummaryResult result{QStringLiteral("S"), {QStringLiteral("h")}};
    struct Case
    {
        const char *name;
        ScriptedSummaryProvider::Outcome outcome;
        SummaryStreamEvent last;
    };
    // A SummaryError passes through unchanged, while any other standard exception is expected as
    // providerFailed carrying its what() text.
    const std::vector<Case> cases{
        {"success", [=] { return result; }, SummaryEvent::Completed{result}},
        {"summaryError", []() -> SummaryResult { throw SummaryError::contextExceeded(); },
         SummaryEvent::Failed{SummaryError::contextExceeded()}},
        {"foreignError", []() -> SummaryResult { throw std::runtime_error("disk on fire"); },
         SummaryEvent::Failed{SummaryError::providerFailed(QStringLiteral("disk on fire"))}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto provider = std::make_shared<ScriptedSummaryProvider>(c.outcome);
        const auto events = drain(oneShotSummaryStream(provider, {}, std::nullopt));
        // Must be an ASSERT, because the next lines index both events.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0], SummaryStreamEvent(SummaryEvent::Started{}));
        EXPECT_EQ(events[1], c.last);
    }
}

TEST(SummaryContractTest, DroppingTheOneShotStreamCancelsTheWork)
{
    auto provider = std::make_shared<ScriptedSummaryProvider>([] { return SummaryResult{}; });
    {
        auto stream = oneShotSummaryStream(provider, {}, std::nullopt);
        auto generator = stream.stream();
        // The first event is read while summarize() is still waiting on its timer, so the work has
        // begun but has no outcome yet. The generator is passed by reference and has to outlive
        // the task, which holds because runTask() waits for it.
        auto first = runTask([](QCoro::AsyncGenerator<SummaryStreamEvent> &gen) -> QCoro::Task<bool> {
            auto it = co_await gen.begin();
            co_return it != gen.end();
        }(generator));
        EXPECT_TRUE(first);
    } // the reader goes away here
    // The provider looks at its token only after its 20 ms timer, so the event loop has to run
    // past that before the counters are read.
    runTask(pause(60));
    EXPECT_EQ(provider->calls, 1);
    EXPECT_EQ(provider->cancellations, 1);
}

TEST(SummaryContractTest, ErrorsCompareByCaseAndPayload)
{
    EXPECT_EQ(SummaryError::providerFailed(QStringLiteral("a")), SummaryError::providerFailed(QStringLiteral("a")));
    EXPECT_NE(SummaryError::providerFailed(QStringLiteral("a")), SummaryError::providerFailed(QStringLiteral("b")));
    EXPECT_NE(SummaryError::modelUnavailable(QStringLiteral("a")), SummaryError::providerFailed(QStringLiteral("a")));
    EXPECT_NE(SummaryError::guardrailViolation(), SummaryError::contextExceeded());
}

} // namespace
} // namespace Corvane
