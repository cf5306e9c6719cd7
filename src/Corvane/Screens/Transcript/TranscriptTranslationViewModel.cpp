/*
 * Translates one transcript into a target language and keeps the provider, target, cost and result
 * state that goes with it. refresh() settles the target, estimates the cost and starts
 * translate(), which shows a stored copy if there is one and otherwise asks the provider, stores
 * the answer and shows it from the stored segments. A DeepL run whose estimate exceeds the user's
 * threshold stops with a cost warning, and confirmCostWarning() starts it again without that
 * check. m_translating is raised before the wait for the provider, so runs do not overlap, and
 * provider and target picks are refused meanwhile.
 */
#include "Corvane/Screens/Transcript/TranscriptTranslationViewModel.h"

#include "Corvane/Screens/Transcript/TranslationSiblings.h"
#include "Translation/DeepLTranslationProvider.h"
#include "Translation/TranslationCostEstimator.h"
#include "Translation/TranslationError.h"
#include "Translation/TranslationProvider.h"
#include "Translation/TranslationProviderRouter.h"
#include "Translation/TranslationSettings.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Platform/TextFormat.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Platform/Workspace/DesktopShell.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>

namespace Corvane {

namespace {

struct ProviderRow
{
    TranslationProviderKind kind;
};

// The label shown for a provider; DeepL is a product name and stays untranslated. The switch has
// no default, so a value outside the listed cases falls through to its raw value.
QString providerLabel(TranslationProviderKind kind)
{
    switch (kind) {
    case TranslationProviderKind::deepl:
        return QStringLiteral("DeepL");
    case TranslationProviderKind::whisperLocal:
        //% "On-device speech model"
        return qtTrId("transcript.translation.provider.whisper");
    case TranslationProviderKind::appleLocal:
        //% "On-device"
        return qtTrId("transcript.translation.provider.local");
    case TranslationProviderKind::fake:
        //% "Demo"
        return qtTrId("transcript.translation.provider.demo");
    }
    return rawValue(kind);
}

// Built on first use and then shared by every instance, because the table holds only functions of
// a row and no state of a view model.
const RoleTable<ProviderRow> &providerRowRoles()
{
    static const RoleTable<ProviderRow> roles{
        {"kind", [](const ProviderRow &row) { return rawValue(row.kind); }},
        {"label", [](const ProviderRow &row) { return providerLabel(row.kind); }},
    };
    return roles;
}

const RoleTable<TranslationLanguage> &translationTargetRoles()
{
    static const RoleTable<TranslationLanguage> roles{
        {"code", [](const TranslationLanguage &language) { return language.bcp47; }},
        {"label", [](const TranslationLanguage &language) { return language.displayName; }},
    };
    return roles;
}

// The texts in start order, each trimmed, empty ones left out. The source's
// ignored segments are part of what was said; a copy's keep the source text
// and are left out.
QString joinedText(std::vector<std::shared_ptr<Segment>> segments, bool withIgnored)
{
    // The vector was taken by value, so sorting leaves the caller's order alone. The sort is
    // stable: segments with the same start keep the order they came in.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    QStringList texts;
    for (const auto &segment : segments) {
        if (segment->isIgnored() && !withIgnored)
            continue;
        const QString text = segment->text().trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    // Segments "Hello " at 0 s, " " at 2 s and "there" at 3 s give "Hello", a blank line, then
    // "there"; the blank segment adds no extra gap.
    return texts.join(QStringLiteral("\n\n"));
}

} // namespace

TranscriptTranslationViewModel::TranscriptTranslationViewModel(Services services,
                                                               std::shared_ptr<Transcript> transcript, QObject *parent)
    : ViewModel(parent)
    , m_services(std::move(services))
    , m_transcript(std::move(transcript))
    , m_providers(providerRowRoles().names())
    , m_targets(translationTargetRoles().names())
    , m_log(Logger::make(QStringLiteral("TranscriptTranslation")))
{
    // Without a router there are no providers and no targets, and the rest of the class must cope
    // with that. Passing `this` as the context ends the connection when this object is destroyed,
    // which the captured pointer relies on.
    if (m_services.router) {
        connect(m_services.router.get(), &TranslationProviderRouter::providersChanged, this, [this] {
            publishProviders();
            publishTargets();
            Q_EMIT providerChanged();
        });
    }
    // The signal reports later changes only, so the first rows are published here.
    publishProviders();
    publishTargets();
}

TranscriptTranslationViewModel::~TranscriptTranslationViewModel() = default;

// The kind that serves now: the user's choice while the router can provide it, else the kind of
// the router's default provider, else none. A choice that has become unavailable is not cleared,
// so it applies again as soon as its provider is back.
std::optional<TranslationProviderKind> TranscriptTranslationViewModel::providerKind() const
{
    if (!m_services.router)
        return std::nullopt;
    if (m_chosenKind && m_services.router->provider(*m_chosenKind))
        return m_chosenKind;
    const auto fallback = m_services.router->defaultProvider();
    return fallback ? std::optional(fallback->kind()) : std::nullopt;
}

std::shared_ptr<TranslationProvider> TranscriptTranslationViewModel::provider() const
{
    const auto kind = providerKind();
    if (!kind)
        return nullptr;
    // A kind was found, so the router is known to exist here. Should the lookup by kind give
    // nothing, the default provider steps in, and the result may still be null.
    if (auto chosen = m_services.router->provider(*kind))
        return chosen;
    return m_services.router->defaultProvider();
}

QString TranscriptTranslationViewModel::providerKindName() const
{
    const auto kind = providerKind();
    return kind ? rawValue(*kind) : QString();
}

void TranscriptTranslationViewModel::setProviderKindName(const QString &name)
{
    const auto kind = enumFromRaw<TranslationProviderKind>(name);
    // Only a kind that can serve is taken: the menu offers no other.
    if (!kind || !m_services.router || !m_services.router->provider(*kind) || m_translating)
        return;
    // Both comparisons are needed. If DeepL serves merely as the default, picking it must still be
    // recorded in m_chosenKind, so that a later change of default does not move the user away from
    // it.
    if (providerKind() == kind && m_chosenKind == kind)
        return;
    m_chosenKind = kind;
    // The targets depend on the serving provider, so they are rebuilt after the choice is stored
    // and before the change is announced.
    publishTargets();
    Q_EMIT providerChanged();
    // The caption names the new provider's cost once it is estimated.
    m_costEstimate.reset();
    Q_EMIT costChanged();
}

void TranscriptTranslationViewModel::publishProviders()
{
    std::vector<ProviderRow> rows;
    if (m_services.router) {
        for (TranslationProviderKind kind : m_services.router->availableProviderKinds())
            rows.push_back({kind});
    }
    m_providers.setRows(providerRowRoles().rows(rows, [](const ProviderRow &row) { return rawValue(row.kind); }));
}

QList<TranslationLanguage> TranscriptTranslationViewModel::offeredTargets() const
{
    const auto serving = provider();
    if (!serving)
        return {};
    // The transcript's own language is nothing to translate into.
    QList<TranslationLanguage> targets = serving->supportedTargetLanguages();
    // Only the primary subtag is compared, in lower case. A transcript in "en-US" has "en", which
    // removes "en" as well as "en-GB" from the offer. With no known language nothing is removed.
    const QString spoken = m_transcript->language().section(u'-', 0, 0).toLower();
    if (!spoken.isEmpty())
        targets.removeIf([&](const TranslationLanguage &language) {
            return language.bcp47.section(u'-', 0, 0).toLower() == spoken;
        });
    return targets;
}

void TranscriptTranslationViewModel::publishTargets()
{
    const QList<TranslationLanguage> offered = offeredTargets();
    m_targets.setRows(
        translationTargetRoles().rows(offered, [](const TranslationLanguage &language) { return language.bcp47; }));
}

// Takes a code only if it is among the offered targets; an unknown one leaves the target as it
// was, without a signal. The whole language is stored, so the display name comes along with the
// code.
void TranscriptTranslationViewModel::setTargetLanguage(const QString &code)
{
    if (m_translating || code == m_target.bcp47)
        return;
    for (const TranslationLanguage &language : offeredTargets()) {
        if (language.bcp47 == code) {
            m_target = language;
            Q_EMIT targetChanged();
            return;
        }
    }
}

QString TranscriptTranslationViewModel::sourceText() const
{
    return joinedText(m_transcript->segments(), true);
}

QString TranscriptTranslationViewModel::sourceLanguageName() const
{
    const QString code = m_transcript->language();
    if (code.isEmpty())
        //% "Detected language"
        return qtTrId("transcript.translation.source.unknownLanguage");
    // QLocale falls back to the C locale for a code it does not know, so such a code is shown
    // itself in capitals ("xx" as "XX"). A known one gives the English language name, "de-DE"
    // becoming "German".
    const QLocale locale(code);
    if (locale.language() == QLocale::AnyLanguage || locale.language() == QLocale::C)
        return code.toUpper();
    return QLocale::languageToString(locale.language());
}

// Makes sure the target is one the provider offers. A target that is still offered stays.
// Otherwise the order is: the exact system language, the first regional variant of it, "en", then
// the first offered. With system language "pt" and an offer of "de", "pt-BR" and "pt-PT", the
// exact match fails and the prefix "pt-" takes "pt-BR".
void TranscriptTranslationViewModel::snapTargetLanguage(const QString &systemLanguage)
{
    const QList<TranslationLanguage> offered = offeredTargets();
    if (offered.isEmpty())
        return;
    const auto take = [&](const TranslationLanguage &language, const char *why) {
        // Logged before the assignment, since the message names the old target too.
        m_log.info(u"Snapped targetLanguage %1 → %2 (%3)", pub(m_target.bcp47), pub(language.bcp47),
                   pub(QString::fromLatin1(why)));
        m_target = language;
        Q_EMIT targetChanged();
    };
    for (const TranslationLanguage &language : offered) {
        if (language.bcp47 == m_target.bcp47)
            return;
    }
    if (!systemLanguage.isEmpty()) {
        for (const TranslationLanguage &language : offered) {
            if (language.bcp47 == systemLanguage)
                return take(language, "system locale");
        }
        // The hyphen keeps the match to whole subtags: "fi-" cannot match "fil".
        const QString prefix = systemLanguage.toLower() + u'-';
        for (const TranslationLanguage &language : offered) {
            if (language.bcp47.toLower().startsWith(prefix))
                return take(language, "locale-prefix");
        }
    }
    for (const TranslationLanguage &language : offered) {
        if (language.bcp47 == QLatin1String("en"))
            return take(language, "english fallback");
    }
    take(offered.first(), "first supported");
}

void TranscriptTranslationViewModel::setTranslating(bool value)
{
    if (m_translating == value)
        return;
    m_translating = value;
    Q_EMIT isTranslatingChanged();
}

// Publishes text and error together, so a handler of the signal never sees one without the other.
// No text at all (nullopt) means there is no translation, while an empty text is the valid result
// for an empty transcript; the two compare as different.
void TranscriptTranslationViewModel::showResult(std::optional<QString> text, const QString &error)
{
    if (m_translated == text && m_error == error)
        return;
    m_translated = std::move(text);
    m_error = error;
    Q_EMIT translationChanged();
}

// Shows the copy already stored for the current target, and returns whether there was one. A
// failed lookup is logged and counts as no copy, so translate() goes on to the provider.
bool TranscriptTranslationViewModel::showStoredCopy()
{
    try {
        if (const auto stored = Transcript::translatedCopy(m_services.context, m_transcript->id(), m_target.bcp47)) {
            showResult(joinedText(stored->segments(), false), {});
            return true;
        }
    } catch (const std::exception &error) {
        m_log.error(u"Cached-translation lookup failed: %1", pub(QString::fromUtf8(error.what())));
    }
    return false;
}

QString TranscriptTranslationViewModel::costWarningText() const
{
    if (!m_costWarning)
        return {};
    const QLocale locale;
    //% "This translation will cost %1 — %2 chars outside the DeepL free tier. Proceed?"
    return qtTrId("translation.cost.warning")
        .arg(moneyText(m_costWarning->totalCost(), m_costWarning->currency, 2, 2),
             locale.toString(m_costWarning->charsOverFree));
}

QString TranscriptTranslationViewModel::costCaption() const
{
    // The local kinds need no estimate, so their captions are there at once. DeepL has none until
    // refreshCostEstimate() has run, and other kinds, or no provider, leave it empty.
    const auto kind = providerKind();
    if (kind == TranslationProviderKind::whisperLocal) {
        //% "Runs on this computer — free"
        return qtTrId("translation.cost.caption.whisper");
    }
    if (kind == TranslationProviderKind::appleLocal) {
        //% "On this device — free"
        return qtTrId("translation.cost.caption.apple");
    }
    if (kind != TranslationProviderKind::deepl || !m_costEstimate)
        return {};
    const QLocale locale;
    if (m_costEstimate->totalCostMicroUSD == 0)
        //% "Free tier covers this — %1 chars"
        return qtTrId("translation.cost.caption.deepl.free").arg(locale.toString(m_costEstimate->chars));
    //% "%1 after free tier — %2 chars"
    return qtTrId("translation.cost.caption.deepl.paid")
        .arg(moneyText(m_costEstimate->totalCost(), m_costEstimate->currency, 2, 2),
             locale.toString(m_costEstimate->charsOverFree));
}

QString TranscriptTranslationViewModel::costCaptionSymbol() const
{
    if (costCaption().isEmpty())
        return {};
    // A caption exists and the kind is not DeepL, so only the two local kinds reach this line.
    if (providerKind() != TranslationProviderKind::deepl)
        return QStringLiteral("checkmark.shield");
    return costCaptionIsPaid() ? QStringLiteral("dollarsign.circle") : QStringLiteral("leaf");
}

bool TranscriptTranslationViewModel::costCaptionIsPaid() const
{
    return providerKind() == TranslationProviderKind::deepl && m_costEstimate
        && m_costEstimate->totalCostMicroUSD > 0;
}

bool TranscriptTranslationViewModel::costCaptionOpensSettings() const
{
    return providerKind() == TranslationProviderKind::deepl && m_costEstimate && canOpenSettings();
}

void TranscriptTranslationViewModel::refreshCostEstimate()
{
    std::optional<TranslationCostEstimate> estimate;
    const auto kind = providerKind();
    const auto serving = provider();
    // For other providers the estimate stays empty, which also clears one left over from DeepL.
    if (kind == TranslationProviderKind::deepl && serving && m_services.estimator) {
        std::optional<DeepLUsage> usage;
        // Live usage is known only to the concrete DeepL class; for another implementation of that
        // kind the estimator is given none.
        if (const auto *deepL = dynamic_cast<const DeepLTranslationProvider *>(serving.get()))
            usage = deepL->liveUsage();
        estimate = m_services.estimator->estimate(sourceText(), *kind, usage);
    }
    if (estimate == m_costEstimate)
        return;
    m_costEstimate = estimate;
    Q_EMIT costChanged();
}

void TranscriptTranslationViewModel::refresh()
{
    // The system locale "de_DE" is cut to "de". This comes before translate(), which reads the
    // target to look up the stored copy.
    snapTargetLanguage(QLocale::system().name().section(u'_', 0, 0));
    refreshCostEstimate();
    run([this](CancellationToken) -> QCoro::Task<void> {
        auto task = translate(false);
        co_await std::move(task);
    });
}

void TranscriptTranslationViewModel::confirmCostWarning()
{
    if (!m_costWarning)
        return;
    // Cleared before the new run, so a second confirmation finds no warning and does nothing.
    // Passing true then skips the threshold check, which would otherwise raise the same warning
    // again.
    m_costWarning.reset();
    Q_EMIT costChanged();
    run([this](CancellationToken) -> QCoro::Task<void> {
        auto task = translate(true);
        co_await std::move(task);
    });
}

void TranscriptTranslationViewModel::cancelCostWarning()
{
    if (!m_costWarning)
        return;
    m_costWarning.reset();
    m_log.info(u"Translation cost warning cancelled by user.");
    Q_EMIT costChanged();
}

void TranscriptTranslationViewModel::openSettings()
{
    if (m_services.openSettings)
        m_services.openSettings();
}

void TranscriptTranslationViewModel::copyText(const QString &text)
{
    DesktopShell::setClipboardText(text);
}

// One translation run from lookup to stored result. `confirmed` tells that the user has accepted
// the cost.
QCoro::Task<void> TranscriptTranslationViewModel::translate(bool confirmed)
{
    if (m_translating)
        co_return;
    // Comes before the provider and cost checks: a stored copy can be shown with no provider set
    // up, and costs nothing.
    if (showStoredCopy())
        co_return;
    const QString text = sourceText();
    // An empty transcript ends here with an empty result, before a missing provider could be
    // reported as an error.
    if (text.isEmpty()) {
        m_log.info(u"translate() called on empty transcript — surfacing empty result");
        showResult(QString(), {});
        co_return;
    }
    const auto serving = provider();
    const auto kind = providerKind();
    if (!serving || !kind) {
        //% "No translation provider is set up. Add a DeepL key in Settings, or install a speech model to translate into English."
        showResult(std::nullopt, qtTrId("transcript.translation.noProvider"));
        co_return;
    }
    // A copy, because refresh() can snap m_target to another language during the wait; the result
    // must be stored under the language that was asked for.
    const TranslationLanguage target = m_target;
    QPointer<TranscriptTranslationViewModel> self(this);
    // Raised before any wait: a second request meanwhile is refused.
    setTranslating(true);

    if (!confirmed && *kind == TranslationProviderKind::deepl && m_services.estimator) {
        std::optional<DeepLUsage> usage;
        if (const auto *deepL = dynamic_cast<const DeepLTranslationProvider *>(serving.get()))
            usage = deepL->liveUsage();
        const TranslationCostEstimate estimate = m_services.estimator->estimate(text, *kind, usage);
        const double threshold = m_services.defaults.value(TranslationSettings::costSoftWarningThreshold);
        // A threshold of 0 turns the warning off, and a cost equal to the threshold passes. With a
        // threshold of 1.00, an estimate of 1.00 goes ahead and 1.20 waits for the user.
        if (threshold > 0 && estimate.totalCost() > threshold) {
            m_log.info(u"Translation cost warning raised; awaiting user confirmation.");
            m_costWarning = estimate;
            // The run ends here rather than waiting for the answer. The flag has to be down again,
            // or the run started by confirmCostWarning() would be refused.
            setTranslating(false);
            Q_EMIT costChanged();
            co_return;
        }
    }

    m_log.info(u"Translating to %1 via %2", pub(target.bcp47), pub(rawValue(*kind)));
    const QString sourceCode = m_transcript->language();
    // With no known language the source is passed as absent instead of as an empty code.
    const std::optional<TranslationLanguage> source = sourceCode.isEmpty()
        ? std::nullopt
        : std::optional(TranslationLanguage{sourceCode, sourceLanguageName()});
    QList<TranslationSiblings::Cue> cues;
    QString failure;
    try {
        auto task = TranslationSiblings::translate(serving, m_transcript, source, target);
        cues = co_await std::move(task);
    } catch (const TranslationError &error) {
        // The handlers write only to a local variable, since this object may have been destroyed
        // during the wait and the check for that comes after them.
        failure = error.displayMessage();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // Nothing of this object may be touched between the wait and this check. The coroutine's own
    // locals, such as the provider and the target, remain valid.
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        m_log.error(u"Translation to %1 failed: %2", pub(target.bcp47), pub(failure));
        showResult(std::nullopt, failure);
        setTranslating(false);
        co_return;
    }
    try {
        const auto stored = TranslationSiblings::store(m_services.context, *m_transcript, target.bcp47,
                                                       TranslationSiblings::modelTag(serving->kind(), target.bcp47),
                                                       cues);
        m_log.info(u"Persisted translation sibling for %1 via %2", pub(target.bcp47), pub(rawValue(serving->kind())));
        // The text is read back from the stored segments in the same way as showStoredCopy() does,
        // so a fresh translation and a later visit show the same text.
        showResult(joinedText(stored->segments(), false), {});
    } catch (const std::exception &error) {
        // When saving fails, the error is shown in place of the translation, and with no copy
        // stored the next run asks the provider again.
        m_log.error(u"Failed to persist translation sibling: %1", pub(QString::fromUtf8(error.what())));
        //% "The translation could not be saved: %1"
        showResult(std::nullopt, qtTrId("transcript.translation.saveFailed").arg(QString::fromUtf8(error.what())));
    }
    // Lowered last, so whoever reacts to the end of the run finds the result or the error already
    // in place.
    setTranslating(false);
}

} // namespace Corvane

#include "moc_TranscriptTranslationViewModel.cpp"
