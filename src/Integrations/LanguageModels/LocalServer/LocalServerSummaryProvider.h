#pragma once

// Summaries, action items and decisions from the language model served on
// this machine (LocalModelServer). Each call first asks the server whether
// the chosen model is there; when it is not, the call fails with
// SummaryError::modelUnavailable carrying the reason the screens show. It
// never answers with canned text. Every call is a fresh, self-contained
// request: nothing of one transcript reaches another's summary, and
// concurrent calls share no conversation. The model is asked with the
// system's own summary, action-item and decision instructions and transcript
// prompts (LocalServerSummaryPrompts), a prompt's guidance and the live and
// dictation instructions added to the summary's.
//
// Hold it through a shared_ptr: its stream keeps it alive while it runs.

#include "Integrations/LanguageModels/Contracts/StreamingSummaryProvider.h"

#include <memory>

namespace Corvane {

class HttpSession;
class LocalModelServer;

class LocalServerSummaryProvider final :
    public StreamingSummaryProvider,
    public std::enable_shared_from_this<LocalServerSummaryProvider>
{
public:
    static inline const QString name = QStringLiteral("Local model server");

    // `session` carries the model requests (long waits allowed).
    LocalServerSummaryProvider(std::shared_ptr<LocalModelServer> server, std::shared_ptr<HttpSession> session);

    QString displayName() const override { return name; }
    // True when the server answers and has the chosen model.
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<SummaryResult> summarize(SummaryInput input, std::optional<QString> promptTemplate,
                                         CancellationToken token = {}) override;
    QCoro::Task<QList<ActionItem>> extractActionItems(SummaryInput input, CancellationToken token = {}) override;
    QCoro::Task<QList<Decision>> extractDecisions(SummaryInput input, CancellationToken token = {}) override;
    // Started, then the one-shot summary's Completed or Failed.
    SummaryEventStream streamSummary(SummaryInput input, std::optional<QString> promptTemplate) override;

    const std::shared_ptr<LocalModelServer> &server() const { return m_server; }

private:
    // Throws modelUnavailable when the model cannot be used now.
    QCoro::Task<void> requireAvailable(CancellationToken token);

    std::shared_ptr<LocalModelServer> m_server;
    std::shared_ptr<HttpSession> m_session;
};

} // namespace Corvane
