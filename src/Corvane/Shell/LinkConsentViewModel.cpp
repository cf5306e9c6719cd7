/*
 * Queues link questions in a deque whose front is the one on show. The getters read that front,
 * and questionChanged makes bindings read it again after a push or a pop. ask() suspends on the
 * channel stored with its entry, and answer() resumes it by sending through that channel.
 */
#include "Corvane/Shell/LinkConsentViewModel.h"

#include "Platform/Logging/Logger.h"

namespace Corvane {

namespace {

const Logger &urlSchemeLog()
{
    static const Logger logger = Logger::make(QStringLiteral("URLScheme"));
    return logger;
}

} // namespace

LinkConsentViewModel::LinkConsentViewModel(QObject *parent)
    : QObject(parent)
{
}

LinkConsentViewModel::~LinkConsentViewModel()
{
    // Finishing without a value leaves the awaited optional empty, which ask() turns into false.
    for (Pending &pending : m_pending)
        pending.answer.finish();
}

LinkConsentViewModel::Kind LinkConsentViewModel::kind() const
{
    if (m_pending.empty() || m_pending.front().request.kind == LinkConsentRequest::Kind::transcribe)
        return Kind::Transcribe;
    return Kind::Export;
}

QString LinkConsentViewModel::title() const
{
    if (m_pending.empty())
        return {};
    if (kind() == Kind::Transcribe)
        //% "A link asks to transcribe a file"
        return qtTrId("links.consent.transcribe.title");
    //% "A link asks to export a transcript to your vault"
    return qtTrId("links.consent.export.title");
}

QString LinkConsentViewModel::subject() const
{
    return m_pending.empty() ? QString() : m_pending.front().request.subject;
}

QCoro::Task<bool> LinkConsentViewModel::ask(LinkConsentRequest request)
{
    AsyncChannel<bool> answer;
    // The queued channel must be the one awaited below, because answer() sends through the queued
    // entry.
    m_pending.push_back(Pending{std::move(request), answer});
    urlSchemeLog().info(u"A link waits for the user's consent (%1 waiting)", pub(qint64(m_pending.size())));
    Q_EMIT questionChanged();
    auto next = answer.next();
    const std::optional<bool> allowed = co_await std::move(next);
    co_return allowed.value_or(false);
}

void LinkConsentViewModel::answer(bool allowed)
{
    if (m_pending.empty())
        return;
    // The entry leaves the queue before the signal and the send, so handlers and the resumed ask()
    // see the next question.
    Pending answered = std::move(m_pending.front());
    m_pending.pop_front();
    urlSchemeLog().info(allowed ? u"The user allowed the link" : u"The user denied the link");
    Q_EMIT questionChanged();
    answered.answer.send(allowed);
    answered.answer.finish();
}

} // namespace Corvane

#include "moc_LinkConsentViewModel.cpp"
