#pragma once

// Providers for the contract tests that answer with a fixed script of events
// (or a fixed outcome), so the shared collectors can be checked on exactly
// the sequences they must handle.

#include "Integrations/LanguageModels/Contracts/ChatProvider.h"
#include "Integrations/LanguageModels/Contracts/StreamingSummaryProvider.h"

#include <QCoroTimer>
#include <QTimer>

#include <functional>
#include <vector>

namespace Corvane::Testing {

// Lets the event loop run for a while (work that was cancelled winds down).
inline QCoro::Task<void> pause(int milliseconds)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(milliseconds);
    co_await timer;
}

class ScriptedChatProvider : public ChatProvider
{
public:
    explicit ScriptedChatProvider(std::vector<ChatStreamEvent> events, bool finishes = true)
        : m_events(std::move(events))
        , m_finishes(finishes)
    {
    }

    QString displayName() const override { return QStringLiteral("Scripted"); }
    QCoro::Task<bool> isAvailable() override { co_return true; }
    ChatEventStream streamChat(QList<ChatTurn>, std::optional<QString>, QString) override
    {
        ChatEventStream stream;
        for (const auto &event : m_events)
            stream.send(event);
        if (m_finishes)
            stream.finish();
        m_stream = stream;
        return stream;
    }

    // The last stream handed out (to see whether its reader went away).
    ChatEventStream lastStream() const { return m_stream; }

private:
    std::vector<ChatStreamEvent> m_events;
    bool m_finishes;
    ChatEventStream m_stream;
};

// A one-shot summary provider whose summarize() runs `outcome` after a short wait.
class ScriptedSummaryProvider : public SummaryProvider
{
public:
    using Outcome = std::function<SummaryResult()>;
    explicit ScriptedSummaryProvider(Outcome outcome)
        : m_outcome(std::move(outcome))
    {
    }

    QString displayName() const override { return QStringLiteral("Scripted"); }
    QCoro::Task<bool> isAvailable() override { co_return true; }
    QCoro::Task<SummaryResult> summarize(SummaryInput, std::optional<QString>, CancellationToken token) override
    {
        ++calls;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(20);
        co_await timer;
        if (token.isCancelled()) {
            ++cancellations;
            throw CancelledError(ErrorDomain::integration);
        }
        co_return m_outcome();
    }
    QCoro::Task<QList<ActionItem>> extractActionItems(SummaryInput, CancellationToken) override { co_return {}; }
    QCoro::Task<QList<Decision>> extractDecisions(SummaryInput, CancellationToken) override { co_return {}; }

    int calls = 0;
    int cancellations = 0;

private:
    Outcome m_outcome;
};

} // namespace Corvane::Testing
