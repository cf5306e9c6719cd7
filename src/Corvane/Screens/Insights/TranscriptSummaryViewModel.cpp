/*
 * Produces, prices and stores the AI summary of one transcript and publishes what the summary tab
 * shows about it. A run goes from generateSummary() through generate(), which finds the provider,
 * checks that it is available, prices the run and then either asks for the whole result or hands
 * over to stream(). Either way the result reaches the record through storeResult() and
 * saveChange(), which rolls back when saving fails. The provider, template and override actions
 * change the record through the same saveChange() and then reprice or start a run. m_generating
 * admits one run at a time, and a pending cost ends a run until the user confirms it.
 */
#include "Corvane/Screens/Insights/TranscriptSummaryViewModel.h"

#include "Corvane/DesignSystem/InlineMarkdown.h"
#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStore.h"
#include "Integrations/LanguageModels/Contracts/StreamingSummaryProvider.h"
#include "Integrations/LanguageModels/Demo/FakeSummaryProvider.h"
#include "Integrations/LanguageModels/Pricing/CloudProviderPricing.h"
#include "Integrations/LanguageModels/Pricing/CostEstimator.h"
#include "Models/AIPrompt.h"
#include "Models/Transcript.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Overloaded.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include <QPointer>

namespace Corvane {

namespace {

const Logger &transcriptSummaryLog()
{
    // A function-local static is built on the first call and reused afterwards, so no logger is
    // made during static initialisation.
    static const Logger logger = Logger::make(QStringLiteral("TranscriptSummary"));
    return logger;
}

// The key of the provider menu's and template list's "default" row.
const QString defaultKey = QStringLiteral("default");

QString amountText(const ExactDecimal &amount, const QString &currency)
{
    // Summary costs show exactly two decimals: 0.0123 is written as 0.01. The comparison with the
    // threshold uses the exact amount, not this text.
    return InsightsText::costAmount(amount, currency, 2, 2);
}

} // namespace

// The recovery model takes the default name from m_services, because the services argument has
// already been moved from. m_configs is still empty here, so the provider menu holds just the
// default row until refresh() has read the configurations.
TranscriptSummaryViewModel::TranscriptSummaryViewModel(ModelContext &context, UserDefaults &defaults,
                                                       PersistentIdentifier transcript,
                                                       TranscriptInsightsServices services, QObject *parent)
    : ViewModel(parent)
    , m_context(context)
    , m_defaults(defaults)
    , m_record(std::move(transcript))
    , m_services(std::move(services))
    , m_providers({"configId", "title", "isEnabled", "isChecked"})
    , m_templates({"promptId", "title"})
    , m_recovery(m_services.defaultProviderName, this)
{
    publishProviders();
    publishTemplates();
}

TranscriptSummaryViewModel::~TranscriptSummaryViewModel() = default;

std::shared_ptr<Transcript> TranscriptSummaryViewModel::transcript() const
{
    // The record is looked up by its identifier on each call and no pointer is kept in the view
    // model. Code that resumes after a co_await can therefore ask again and handle a null result.
    return m_context.model<Transcript>(m_record);
}

QString TranscriptSummaryViewModel::streamingStyledText() const
{
    return InlineMarkdown::toStyledText(m_streamingText);
}

QStringList TranscriptSummaryViewModel::displayHighlights() const
{
    QStringList lines;
    if (const auto record = transcript()) {
        // Demo lines are dropped one by one, so real highlights stored beside them still show. A
        // missing record or missing highlights give an empty list.
        for (const QString &line : record->highlights().value_or(QStringList())) {
            if (!Transcript::isDemoText(line))
                lines.append(line);
        }
    }
    return lines;
}

bool TranscriptSummaryViewModel::hasRealSummary() const
{
    const auto record = transcript();
    const QString text = record ? record->summary().value_or(QString()) : QString();
    // A summary of nothing but white space counts as none, and so does demo text.
    return !text.trimmed().isEmpty() && !Transcript::isDemoText(text);
}

bool TranscriptSummaryViewModel::hasSummary() const
{
    // Highlights alone are enough: a record with an empty summary and one real highlight still has
    // something to show.
    return hasRealSummary() || !displayHighlights().isEmpty();
}

QString TranscriptSummaryViewModel::summaryStyledText() const
{
    // This guard also covers the null case: hasRealSummary() is false without a record, so the
    // pointer used below is valid.
    if (!hasRealSummary())
        return {};
    return InlineMarkdown::toStyledText(transcript()->summary().value_or(QString()));
}

QString TranscriptSummaryViewModel::highlightsStyledText() const
{
    QStringList lines;
    // Each highlight becomes a Markdown list item before rendering, so "Budget" is passed on as "-
    // Budget" on a line of its own.
    for (const QString &line : displayHighlights())
        lines.append(QStringLiteral("- ") + line);
    return InlineMarkdown::toStyledText(lines.join(QLatin1Char('\n')));
}

bool TranscriptSummaryViewModel::isDemoProvider() const
{
    const auto record = transcript();
    // A configuration chosen for the transcript rules out the demo provider, whatever the default
    // is called.
    return record && !record->summaryProviderConfigID() && m_services.defaultProviderName == FakeSummaryProvider::name;
}

QString TranscriptSummaryViewModel::providerTitle() const
{
    const auto record = transcript();
    const auto chosen = record ? record->summaryProviderConfigID() : std::nullopt;
    // A chosen id that is not in m_configs, as before the first refresh(), falls through to the
    // default provider's name.
    if (chosen) {
        for (const auto &config : m_configs) {
            if (config->id() == *chosen)
                return config->displayName();
        }
    }
    return m_services.defaultProviderName;
}

QString TranscriptSummaryViewModel::templateId() const
{
    const auto record = transcript();
    const auto prompt = record ? record->summaryPromptID() : std::nullopt;
    // Without a chosen prompt the id is empty, which is also the "promptId" of the default row in
    // publishTemplates().
    return prompt ? uuidText(*prompt) : QString();
}

QString TranscriptSummaryViewModel::costCaption() const
{
    // A cost of zero shows no caption, and neither does a run for which priceNextRun() found no
    // price.
    if (!m_cost || m_cost->total <= ExactDecimal() || m_costModel.isEmpty())
        return {};
    //% "≈ %1 with %2"
    return qtTrId("transcript.summary.cost.caption").arg(amountText(m_cost->total, m_cost->currency), m_costModel);
}

QString TranscriptSummaryViewModel::costWarningMessage() const
{
    // The held cost comes first: m_cost can be recalculated while the warning is open, for
    // instance by chooseProvider(), and the question should keep quoting the amount that raised
    // it.
    const std::optional<CostEstimate> estimate = m_pendingCost ? m_pendingCost : m_cost;
    if (!estimate)
        return {};
    //% "This summary is estimated to cost %1. Generate it?"
    return qtTrId("transcript.summary.cost.warning.message").arg(amountText(estimate->total, estimate->currency));
}

bool TranscriptSummaryViewModel::isLocalProvider() const
{
    // An empty m_providerKind equals none of these kinds, so the default provider gives false
    // here. A custom server counts as local.
    return m_providerKind == ProviderKind::ollama || m_providerKind == ProviderKind::lmStudio
        || m_providerKind == ProviderKind::custom;
}

QString TranscriptSummaryViewModel::currentProviderKindRaw() const
{
    return m_providerKind ? rawValue(*m_providerKind) : QString();
}

bool TranscriptSummaryViewModel::shouldStream(const SummaryInput &input)
{
    // Long transcripts stream. The count decides first: 61 segments stream, 60 go on to the length
    // test.
    if (input.segments.size() > 60)
        return true;
    // Four characters are taken as one token and the output as 5% of the input, cut to a whole
    // number. 64,000 characters give 16,000 tokens and 800, which is not above the limit; 64,080
    // give 16,020 and 801, which streams.
    const qint64 inputTokens = CostEstimator::characterCount(input) / 4;
    return qint64(double(inputTokens) * 0.05) > 800;
}

void TranscriptSummaryViewModel::generateSummary(bool bypassCostWarning)
{
    if (m_generating)
        return;
    // Raised before anything is awaited: a second press is ignored.
    setRunState(true, false);
    // The flag passed on decides whether generate() prices the run first. generate() lowers the
    // run state again on its normal ways out.
    run([this, bypassCostWarning](CancellationToken token) { return generate(bypassCostWarning, token); });
}

// Runs with m_generating already raised by the caller. Each wait is followed by a check of the
// token before its result is used, so a cancelled run leaves by exception and stores nothing
// afterwards.
QCoro::Task<void> TranscriptSummaryViewModel::generate(bool bypassCostWarning, CancellationToken token)
{
    const auto record = transcript();
    if (!record || !m_services.summaryProvider) {
        transcriptSummaryLog().error(u"generateSummary: no summary provider");
        setRunState(false, false);
        co_return;
    }
    const auto chosen = record->summaryProviderConfigID();
    auto resolving = m_services.summaryProvider(chosen);
    std::shared_ptr<SummaryProvider> provider = co_await std::move(resolving);
    token.throwIfCancelled();
    auto asking = provider->isAvailable();
    const bool available = co_await std::move(asking);
    token.throwIfCancelled();
    // Availability is asked before pricing, so the user is not asked to confirm the cost of a run
    // that could not start.
    if (!available) {
        transcriptSummaryLog().notice(u"generateSummary: provider unavailable");
        setError(InsightsText::providerMissing(), true);
        setRunState(false, false);
        co_return;
    }
    if (!bypassCostWarning) {
        auto pricing = priceNextRun(token);
        co_await std::move(pricing);
        token.throwIfCancelled();
        // Strictly above the threshold: with 1.0 set, an estimate of 1.0 runs and 1.01 is held.
        // The test against zero keeps a free run from being held even if the threshold is
        // negative.
        if (m_cost && m_cost->total > ExactDecimal() && m_cost->total > costSoftWarningThreshold(m_defaults)) {
            // Holding the cost ends this run instead of suspending it. The run state has to drop,
            // or the generateSummary(true) made by confirmCost() would be ignored as a second
            // press.
            m_pendingCost = m_cost;
            Q_EMIT costChanged();
            setRunState(false, false);
            co_return;
        }
    }
    // The record is looked up again because it may have gone during the waits above, and the input
    // is built from its present content.
    const auto current = transcript();
    if (!current) {
        setRunState(false, false);
        co_return;
    }
    SummaryInput input = summaryInput(*current);
    const std::optional<QString> prompt = promptTemplate();
    // The previous error stays visible until this point, where the run has passed the availability
    // and cost checks.
    setError(QString());
    auto streaming = std::dynamic_pointer_cast<StreamingSummaryProvider>(provider);
    // Both conditions are needed: a provider that can stream is still asked for the whole result
    // in one go when the transcript is short.
    if (streaming && shouldStream(input)) {
        auto work = stream(streaming, std::move(input), prompt, token);
        co_await std::move(work);
        co_return;
    }
    transcriptSummaryLog().info(u"Generating summary for transcript %1", pub(uuidText(current->id())));
    try {
        auto asked = provider->summarize(std::move(input), prompt, token);
        const SummaryResult result = co_await std::move(asked);
        token.throwIfCancelled();
        storeResult(result.summary, result.highlights);
    } catch (const CancelledError &) {
        // This handler stands before the one for std::exception so that a cancelled run is passed
        // on to the caller and not shown as a failure.
        throw;
    } catch (const SummaryError &error) {
        // A provider may report a cancelled request as an ordinary error. Checking the token first
        // keeps that error off the screen.
        token.throwIfCancelled();
        transcriptSummaryLog().error(u"generateSummary failed (typed): %1", pub(error.message()));
        setError(InsightsText::summaryFailure(error));
    } catch (const std::exception &error) {
        token.throwIfCancelled();
        transcriptSummaryLog().error(u"generateSummary failed (untyped): %1", pub(QString::fromUtf8(error.what())));
        setError(QString::fromUtf8(error.what()));
    }
    // Reached after a stored result as well as after a failure handled above.
    setRunState(false, false);
}

// The arguments are taken by value so that they live in the coroutine's frame while it is
// suspended. The provider must be a StreamingSummaryProvider: the static cast below does not check
// it, generate() has done so.
QCoro::Task<void> TranscriptSummaryViewModel::stream(std::shared_ptr<SummaryProvider> provider, SummaryInput input,
                                                     std::optional<QString> prompt, CancellationToken token)
{
    setRunState(true, true);
    // Text left from an earlier stream is cleared first, because each delta is appended to what is
    // there.
    setStreamingText(QString());
    // The identifier is read before the input is moved into streamSummary() on the next statement.
    transcriptSummaryLog().info(u"Streaming summary for transcript %1", pub(uuidText(input.transcriptID)));
    SummaryEventStream events = std::static_pointer_cast<StreamingSummaryProvider>(provider)->streamSummary(
        std::move(input), prompt);
    while (true) {
        auto pull = events.next(token);
        const std::optional<SummaryStreamEvent> event = co_await std::move(pull);
        token.throwIfCancelled();
        // An empty event marks the end of the stream and is the normal way out of the loop.
        if (!event)
            break;
        std::visit(Overloaded{
                       [](const SummaryEvent::Started &) {},
                       [this](const SummaryEvent::Delta &delta) { setStreamingText(m_streamingText + delta.text); },
                       [this](const SummaryEvent::Completed &completed) {
                           // What is stored is the result carried by the completion event, not the
                           // text gathered from the deltas, which serves the live display.
                           storeResult(completed.result.summary, completed.result.highlights);
                       },
                       [this](const SummaryEvent::Failed &failed) {
                           // A failure sets the message and leaves the stored summary as it was.
                           // The loop keeps pulling until the stream ends.
                           transcriptSummaryLog().error(u"streamingSummary failed: %1", pub(failed.error.message()));
                           setError(InsightsText::summaryFailure(failed.error));
                       },
                   },
                   *event);
    }
    setRunState(false, false);
}

// Works out cost, model, kind and address for the provider that would answer next, in locals
// first, and publishes them together at the end. The listeners thus see no mixture of the old
// provider and the new one.
QCoro::Task<void> TranscriptSummaryViewModel::priceNextRun(CancellationToken token)
{
    const auto record = transcript();
    const auto chosen = record ? record->summaryProviderConfigID() : std::nullopt;
    std::shared_ptr<ProviderConfig> config;
    if (chosen && m_services.configs) {
        try {
            auto fetching = m_services.configs->fetch(*chosen);
            config = co_await std::move(fetching);
        } catch (const std::exception &error) {
            // A failed read is logged and leaves config null, so the run is priced like one of the
            // default provider: no cost and no kind.
            transcriptSummaryLog().error(u"Reading the provider configuration for the price failed: %1",
                                         pub(QString::fromUtf8(error.what())));
        }
        token.throwIfCancelled();
    }
    // A disabled or missing configuration does not run: the default provider
    // answers, and it is local.
    std::optional<CostEstimate> cost;
    QString model;
    std::optional<ProviderKind> kind;
    QString address;
    if (config && config->isEnabled()) {
        kind = config->kind();
        address = config->baseURL().value_or(QString());
        // A configuration without a charged price still sets kind and address, which the recovery
        // model needs, but leaves cost and model empty.
        if (const auto pricing = CloudProviderPricing::chargedPricing(*config)) {
            if (const auto current = transcript()) {
                cost = CostEstimator::estimate(summaryInput(*current), *pricing);
                model = config->modelID();
            }
        }
    }
    m_providerAddress = address;
    // One signal covers cost, model and kind, and it is sent when at least one of them differs, so
    // repricing to the same values does not disturb the view.
    if (cost != m_cost || model != m_costModel || kind != m_providerKind) {
        m_cost = cost;
        m_costModel = model;
        m_providerKind = kind;
        Q_EMIT costChanged();
    }
    // Called even when nothing above changed, since the address is not part of that comparison and
    // may be new.
    updateRecovery();
}

void TranscriptSummaryViewModel::updateRecovery()
{
    // Depends on kind, address and error text, so it is called by priceNextRun() and setError(),
    // which set them.
    m_recovery.update(m_providerKind, m_providerAddress, m_errorText);
}

// Returns the transcript to the default provider and starts a run with it. Without an override
// there is nothing to save, and the run simply starts again.
void TranscriptSummaryViewModel::clearProviderOverride()
{
    const auto record = transcript();
    if (!record)
        return;
    if (record->summaryProviderConfigID()) {
        // A failed save leaves the dead server chosen: running again would
        // only fail the same way, so the save failure is what the user sees.
        if (!saveChange([](Transcript &t) { t.setSummaryProviderConfigID(std::nullopt); }))
            return;
        transcriptSummaryLog().info(u"Saved: clearProviderOverride transcript %1", pub(uuidText(record->id())));
        Q_EMIT providerChanged();
        publishProviders();
    }
    setError(QString());
    // During a run the new choice is saved but no second run starts.
    if (m_generating)
        return;
    setRunState(true, false);
    run([this](CancellationToken token) { return runWithoutOverride(token); });
}

QCoro::Task<void> TranscriptSummaryViewModel::runWithoutOverride(CancellationToken token)
{
    // generate(true) skips pricing, so it is done here first. Otherwise the cost, the kind and the
    // recovery model would still describe the provider just removed.
    auto pricing = priceNextRun(token);
    co_await std::move(pricing);
    token.throwIfCancelled();
    auto work = generate(true, token);
    co_await std::move(work);
}

void TranscriptSummaryViewModel::confirmCost()
{
    // The held cost is dropped before the run so that the warning closes. Passing true then skips
    // the price check, which would hold the same cost again.
    cancelCostWarning();
    generateSummary(true);
}

void TranscriptSummaryViewModel::cancelCostWarning()
{
    // Nothing is signalled when no cost is held, so confirmCost() may call this in either case.
    if (!m_pendingCost)
        return;
    m_pendingCost.reset();
    Q_EMIT costChanged();
}

std::optional<QString> TranscriptSummaryViewModel::promptTemplate() const
{
    const auto record = transcript();
    const auto prompt = record ? record->summaryPromptID() : std::nullopt;
    // No chosen prompt, a prompt that no longer exists and a failed read all give an empty result,
    // and the provider is then asked without a template.
    if (!prompt)
        return std::nullopt;
    FetchDescriptor<AIPrompt> descriptor;
    descriptor.predicate = AIPrompt::Keys::id == *prompt;
    try {
        const auto found = m_context.fetch(descriptor);
        if (!found.empty())
            return found.front()->body();
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

void TranscriptSummaryViewModel::storeResult(const QString &summary, const QStringList &highlights)
{
    const auto record = transcript();
    if (!record)
        return;
    // Summary and highlights are set in one change, so one save keeps both and a failed one brings
    // back neither.
    if (saveChange([&](Transcript &t) {
            t.setSummary(summary);
            t.setHighlights(highlights);
        }))
        transcriptSummaryLog().info(u"Saved: generateSummary transcript %1", pub(uuidText(record->id())));
}

// The one way this view model writes to the record: it applies the change, saves, and reports
// whether the save held. A missing record gives false without a message. After a success just
// contentChanged is sent; callers that touch the provider or the template send those signals
// themselves.
bool TranscriptSummaryViewModel::saveChange(const std::function<void(Transcript &)> &change)
{
    const auto record = transcript();
    if (!record)
        return false;
    change(*record);
    try {
        m_context.saveOrRollBack();
    } catch (const std::exception &error) {
        transcriptSummaryLog().error(u"Save failed for transcript %1: %2", pub(uuidText(record->id())),
                                     pub(QString::fromUtf8(error.what())));
        //% "The change could not be saved. Nothing was changed."
        showError(QT_TRID_NOOP("transcript.insights.error.saveFailed"));
        // After the rollback all three signals are sent so that controls which already show the
        // new choice read the old one again.
        Q_EMIT contentChanged();
        Q_EMIT providerChanged();
        Q_EMIT templateChanged();
        return false;
    }
    Q_EMIT contentChanged();
    return true;
}

void TranscriptSummaryViewModel::chooseProvider(const QString &configId)
{
    const auto record = transcript();
    if (!record)
        return;
    // The choice is checked against m_configs, the list the menu was built from, so an id from
    // outside that list changes nothing.
    const auto choice = enabledProviderChoice(m_configs, configId);
    if (!choice)
        return;
    const std::optional<QUuid> chosen = *choice;
    // Choosing the current provider again ends here, without a save and with any error still
    // showing.
    if (record->summaryProviderConfigID() == chosen)
        return;
    if (saveChange([&](Transcript &t) { t.setSummaryProviderConfigID(chosen); })) {
        transcriptSummaryLog().info(u"Saved: chooseProvider transcript %1", pub(uuidText(record->id())));
        setError(QString());
        Q_EMIT providerChanged();
        publishProviders();
        // The new provider may cost a different amount, so the caption is recalculated without
        // starting a run.
        run([this](CancellationToken token) { return priceNextRun(token); });
    }
}

// Stores the template and, where the template names one, its provider, then starts a run. It is
// refused during a run, because the template would change under a summary already being made.
void TranscriptSummaryViewModel::applyTemplate(const QString &promptId)
{
    const auto record = transcript();
    if (!record || m_generating)
        return;
    const std::optional<QUuid> prompt = promptId.isEmpty() ? std::nullopt : parseUuid(promptId);
    std::optional<QUuid> provider = record->summaryProviderConfigID();
    if (prompt) {
        FetchDescriptor<AIPrompt> descriptor;
        descriptor.predicate = AIPrompt::Keys::id == *prompt;
        try {
            const auto found = m_context.fetch(descriptor);
            // A template without a provider of its own, or one that cannot be read, keeps the
            // provider the transcript already has.
            if (!found.empty() && found.front()->defaultProviderConfigID())
                provider = found.front()->defaultProviderConfigID();
        } catch (const std::exception &) {
        }
    }
    // Template and provider go into one save, so a failure cannot leave the new template with the
    // old provider. It also stops the run from starting.
    if (!saveChange([&](Transcript &t) {
            t.setSummaryPromptID(prompt);
            t.setSummaryProviderConfigID(provider);
        }))
        return;
    Q_EMIT templateChanged();
    Q_EMIT providerChanged();
    publishProviders();
    // The cost check stays on, because the template may have switched the transcript to a provider
    // with a price.
    generateSummary(false);
}

void TranscriptSummaryViewModel::refresh()
{
    // Templates come from the local store and are published at once; the configurations arrive
    // later through the second function given to run().
    publishTemplates();
    if (!m_services.configs) {
        publishProviders();
        return;
    }
    run([configs = m_services.configs] { return configs->fetchAll(); },
        [this](std::vector<std::shared_ptr<ProviderConfig>> configs) {
            m_configs = std::move(configs);
            publishProviders();
            Q_EMIT providerChanged();
            // Pricing follows the publishing of the rows, so the menu is not kept waiting for it.
            run([this](CancellationToken token) { return priceNextRun(token); });
        });
}

void TranscriptSummaryViewModel::openSettings()
{
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (m_services.openProviderSettings)
        m_services.openProviderSettings();
}

void TranscriptSummaryViewModel::publishProviders()
{
    const auto record = transcript();
    const auto chosen = record ? record->summaryProviderConfigID() : std::nullopt;
    std::vector<RowListModel::Row> rows;
    // The default row carries an empty id, which enabledProviderChoice() reads as "default", and
    // is checked when the transcript has no choice of its own.
    rows.push_back({defaultKey, {QString(), m_services.defaultProviderName, true, !chosen}});
    for (const auto &config : m_configs) {
        const QString id = uuidText(config->id());
        // Comparing the optional with an id is false when the optional is empty, so no
        // configuration is checked together with the default row. Disabled configurations are
        // listed too, marked as not enabled.
        rows.push_back({id, {id, config->displayName(), config->isEnabled(), chosen == config->id()}});
    }
    m_providers.setRows(std::move(rows));
}

void TranscriptSummaryViewModel::publishTemplates()
{
    std::vector<RowListModel::Row> rows;
    //% "Default summary"
    rows.push_back({defaultKey, {QString(), qtTrId("transcript.summary.template.default")}});
    FetchDescriptor<AIPrompt> all;
    all.sortBy = {SortDescriptor<AIPrompt>::forward(AIPrompt::Keys::title)};
    try {
        for (const auto &prompt : m_context.fetch(all)) {
            const QString id = uuidText(prompt->id());
            // A prompt without a title is listed by the first 32 characters of its body, so its
            // row is not blank.
            const QString title = prompt->title().isEmpty() ? prompt->body().left(32) : prompt->title();
            rows.push_back({id, {id, title}});
        }
    } catch (const std::exception &error) {
        transcriptSummaryLog().error(u"Reading the prompts failed: %1", pub(QString::fromUtf8(error.what())));
    }
    // Reached after a failed read as well, so the list has at least its default row.
    m_templates.setRows(std::move(rows));
}

void TranscriptSummaryViewModel::setRunState(bool generating, bool streaming)
{
    if (generating == m_generating && streaming == m_streaming)
        return;
    // Both flags are set before the one signal, so a listener does not see streaming without
    // generating while a run begins or ends.
    m_generating = generating;
    m_streaming = streaming;
    Q_EMIT runStateChanged();
}

void TranscriptSummaryViewModel::setError(const QString &text, bool providerMissing)
{
    if (text == m_errorText && providerMissing == m_providerMissing)
        return;
    m_errorText = text;
    m_providerMissing = providerMissing;
    Q_EMIT summaryErrorMessageChanged();
    // The recovery model also reads the error text, so it is updated after the text is stored.
    updateRecovery();
}

void TranscriptSummaryViewModel::setStreamingText(const QString &text)
{
    // An empty delta leaves the text unchanged and causes no new rendering.
    if (text == m_streamingText)
        return;
    m_streamingText = text;
    Q_EMIT streamingTextChanged();
}

} // namespace Corvane

#include "moc_TranscriptSummaryViewModel.cpp"
