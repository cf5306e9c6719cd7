/*
 * Asks the provider for a summary, action items and decisions in turn, and writes and saves each
 * result before the next request starts. The three requests share one input and one cancellation
 * token, which the destructor cancels. Since the hook can be destroyed during a wait, run() works
 * on its own copies of provider and token, and looks at the token after a wait before it touches a
 * member again. A failure is carried out of its try block and reported only after that look.
 */
#include "Corvane/Pipeline/Hooks/SummaryHook.h"

#include "Corvane/Pipeline/PipelineSettings.h"
#include "Integrations/LanguageModels/Contracts/SummaryProvider.h"
#include "Integrations/LanguageModels/Demo/FakeSummaryProvider.h"
#include "Models/Transcript.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

namespace {

const Logger &summaryHookLog()
{
    static const auto log = Logger::make(QStringLiteral("SummaryHook"));
    return log;
}

struct BranchFailure
{
    // True for a SummaryError. It only chooses the wording of the log line; both sorts are counted
    // alike.
    bool typed = false;
    QString description;
};

} // namespace

SummaryHook::SummaryHook(std::shared_ptr<SummaryProvider> provider, UserDefaults &defaults, AnalyticsClient *analytics,
                         ErrorAnalytics *errorAnalytics)
    : m_provider(std::move(provider))
    , m_defaults(defaults)
    , m_analytics(analytics)
    , m_errorAnalytics(errorAnalytics)
{
}

SummaryHook::~SummaryHook()
{
    // A run that is still waiting holds a token of this source, sees the cancel when it resumes
    // and ends without using the destroyed members.
    m_lifetime.cancel();
}

// Reads a member, so run() may call it only after finding the token not cancelled.
void SummaryHook::reportFailure() const
{
    if (m_errorAnalytics)
        m_errorAnalytics->record(ErrorReport{ErrorDomain::integration, ErrorKind::integrationUnexpectedResponse, 0,
                                             false, false, std::nullopt});
}

QCoro::Task<void> SummaryHook::run(PostTranscribeContext context)
{
    if (!m_defaults.value(PipelineSettings::summaryAutoGenerate)) {
        summaryHookLog().debug(u"Summary hook skipped: ai.summary.autoGenerate toggle off.");
        co_return;
    }
    // The hook may be released with its pipeline while a request runs.
    const std::shared_ptr<SummaryProvider> provider = m_provider;
    // Like the provider, the token must be taken before the first co_await; afterwards
    // `m_lifetime` may no longer exist.
    const CancellationToken token = m_lifetime.token();
    auto asking = provider->isAvailable();
    const bool available = co_await std::move(asking);
    if (token.isCancelled())
        co_return;
    if (!available) {
        summaryHookLog().notice(u"Summary hook skipped: provider %1 reports unavailable.",
                                pub(provider->displayName()));
        co_return;
    }
    // The demo provider is known here by its display name alone, so no other provider may carry
    // that name.
    if (provider->displayName() == FakeSummaryProvider::name) {
        summaryHookLog().notice(u"Summary hook skipped: provider is the demo fallback; canned text is never stored.");
        co_return;
    }
    // Built once, so all three requests describe the same text even if the transcript is edited
    // between them.
    const SummaryInput input = summaryInput(*context.transcript);
    const QString transcriptID = uuidText(context.transcript->id());

    // Each branch: the request, then the write and the save; a failure stays
    // inside its branch.
    const auto failureOf = [](const std::exception &error) {
        return BranchFailure{dynamic_cast<const SummaryError *>(&error) != nullptr, errorDescription(error)};
    };
    // Captures `this` and is therefore bound by the same rule as reportFailure(): check the token
    // first.
    const auto logFailure = [this](const BranchFailure &failure, QStringView typedLine, QStringView untypedLine) {
        summaryHookLog().error(failure.typed ? typedLine : untypedLine, pub(failure.description));
        reportFailure();
    };

    std::optional<BranchFailure> failure;
    try {
        auto summarizing = provider->summarize(input, std::nullopt, token);
        const SummaryResult result = co_await std::move(summarizing);
        // A result that arrives after the cancel is dropped here, before it is written to the
        // transcript.
        token.throwIfCancelled();
        context.transcript->setSummary(result.summary);
        context.transcript->setHighlights(result.highlights);
        context.modelContext->save();
    } catch (const CancelledError &) {
        // Ends the whole run, not just this branch. Handlers are tried in order, so a cancel is
        // caught here before the general one could count it as a failure.
        co_return;
    } catch (const std::exception &error) {
        failure = failureOf(error);
    }
    // Needed besides the CancelledError handler: a provider may answer a cancel with some other
    // exception, which would otherwise be reported through a hook that is gone.
    if (token.isCancelled())
        co_return; // the hook is gone
    if (failure) {
        logFailure(*failure, u"Summary branch failed (typed): %1", u"Summary branch failed (untyped): %1");
    } else {
        summaryHookLog().info(u"Summary hook persisted summary for transcript %1.", pub(transcriptID));
        if (m_analytics)
            m_analytics->capture(QStringLiteral("ai_summary_generated"),
                                 {{QStringLiteral("provider"), provider->displayName()}});
    }

    // Without this reset a failed summary would make a successful action items request be logged
    // and counted as failed too.
    failure.reset();
    qsizetype count = 0;
    try {
        auto extracting = provider->extractActionItems(input, token);
        const QList<ActionItem> items = co_await std::move(extracting);
        token.throwIfCancelled();
        // An empty list is a success: it replaces the stored items with none and is logged as 0.
        count = items.size();
        context.transcript->setActionItems(std::vector<ActionItem>(items.begin(), items.end()));
        context.modelContext->save();
    } catch (const CancelledError &) {
        co_return;
    } catch (const std::exception &error) {
        failure = failureOf(error);
    }
    if (token.isCancelled())
        co_return;
    if (failure)
        logFailure(*failure, u"Action items branch failed (typed): %1", u"Action items branch failed (untyped): %1");
    else
        summaryHookLog().info(u"Summary hook persisted %1 action item(s) for transcript %2.", pub(count),
                              pub(transcriptID));

    failure.reset();
    try {
        auto extracting = provider->extractDecisions(input, token);
        const QList<Decision> decisions = co_await std::move(extracting);
        token.throwIfCancelled();
        // Until this line `count` still holds the number of action items. That old number is never
        // logged, because the line that prints it runs only when this branch got past here.
        count = decisions.size();
        context.transcript->setDecisions(std::vector<Decision>(decisions.begin(), decisions.end()));
        context.modelContext->save();
    } catch (const CancelledError &) {
        co_return;
    } catch (const std::exception &error) {
        failure = failureOf(error);
    }
    if (token.isCancelled())
        co_return;
    if (failure)
        logFailure(*failure, u"Decisions branch failed (typed): %1", u"Decisions branch failed (untyped): %1");
    else
        summaryHookLog().info(u"Summary hook persisted %1 decision(s) for transcript %2.", pub(count),
                              pub(transcriptID));
}

} // namespace Corvane
