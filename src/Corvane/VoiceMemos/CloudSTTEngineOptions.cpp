/*
 * Builds the engine list for one recording and the cost texts in it. configuredProviders() finds
 * the services with a stored key, options() puts the local engine first and asks an adapter for
 * each service's price, and that price is kept in the option. withDuration() and
 * estimatedCostUSD() then work from the kept prices, so a changed duration needs neither the
 * keychain nor an adapter. Every amount goes through cost(), which keeps the line shown and the
 * estimate in step.
 */
#include "Corvane/VoiceMemos/CloudSTTEngineOptions.h"

#include "Platform/CorvaneError.h"
#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Platform/RawEnum.h"
#include "Platform/TextFormat.h"
#include "Transcription/Cloud/CloudSTTProviderAdapter.h"


#include <cmath>

namespace Corvane::CloudSTTEngineOptions {

namespace {

double nonNegative(double value)
{
    // NaN compares false, so it lands on 0 too.
    return value > 0 ? value : 0.0;
}

// Returns the text id only; QT_TRID_NOOP marks it for translation tools, and displayName() looks
// it up on each call.
const char *displayNameID(const CloudSTTEngineChoice &choice)
{
    if (!choice.cloud)
        //% "On this computer"
        return QT_TRID_NOOP("cloudSTT.picker.engine.local");
    switch (*choice.cloud) {
    case CloudSTTProvider::openAIWhisper:
        //% "OpenAI Whisper"
        return QT_TRID_NOOP("cloudSTT.picker.engine.openAIWhisper");
    case CloudSTTProvider::elevenLabsScribe:
        //% "ElevenLabs Scribe"
        return QT_TRID_NOOP("cloudSTT.picker.engine.elevenLabsScribe");
    case CloudSTTProvider::deepgramNova:
        //% "Deepgram Nova"
        return QT_TRID_NOOP("cloudSTT.picker.engine.deepgramNova");
    case CloudSTTProvider::groq:
        //% "Groq"
        return QT_TRID_NOOP("cloudSTT.picker.engine.groq");
    case CloudSTTProvider::customServer:
        //% "Custom server"
        return QT_TRID_NOOP("cloudSTT.picker.engine.customServer");
    }
    return QT_TRID_NOOP("cloudSTT.picker.engine.local");
}

} // namespace

AdapterFactory standardAdapterFactory()
{
    return [](CloudSTTProvider provider) { return makeAdapter(provider); };
}

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("CloudSTTEnginePickerVM"));
    return logger;
}

QString displayName(const CloudSTTEngineChoice &choice)
{
    return qtTrId(displayNameID(choice));
}

std::optional<QString> dictationEngineName(const QString &engineID)
{
    static const QString prefix = QStringLiteral("cloud-");
    if (!engineID.startsWith(prefix))
        return std::nullopt;
    // Dictation ids use a hyphen where the stored form has a colon, so "cloud-openAIWhisper" is
    // rebuilt as "cloud:openAIWhisper" and parsed by the same strict rules. An unknown provider
    // therefore gives none.
    const auto choice = CloudSTTEngineChoice::fromStoredForm(QStringLiteral("cloud:") + engineID.mid(prefix.size()));
    if (!choice || !choice->cloud)
        return std::nullopt;
    return displayName(*choice);
}

CloudSTTEngineOption localOption()
{
    return {CloudSTTEngineChoice::local(), displayName(CloudSTTEngineChoice::local()), std::nullopt, std::nullopt};
}

double cost(double durationSeconds, double pricePerMinuteUSD)
{
    // Each factor is floored on its own, so two negatives cannot multiply into a positive cost. 90
    // seconds at 0.006 a minute is 1.5 × 0.006 = 0.009.
    return nonNegative(durationSeconds) / 60.0 * nonNegative(pricePerMinuteUSD);
}

QString amountText(double amountUSD)
{
    const double amount = nonNegative(amountUSD);
    // Under a cent a third digit, so a short memo does not read as free.
    const int digits = amount < 0.01 ? 3 : 2;
    return moneyText(amount, QStringLiteral("USD"), digits, digits);
}

QString costEstimateLine(std::optional<double> pricePerMinuteUSD, double durationSeconds)
{
    if (!pricePerMinuteUSD)
        //% "Price unknown"
        return qtTrId("cloudSTT.picker.cost.unknown");
    //% "About {amount}"
    QString line = qtTrId("cloudSTT.picker.cost.format");
    return line.replace(QLatin1String("{amount}"), amountText(cost(durationSeconds, *pricePerMinuteUSD)));
}

// The store pointer is taken by value, so the coroutine holds its own reference and the store
// outlives the wait even if the caller lets go of it.
QCoro::Task<QList<CloudSTTProvider>> configuredProviders(std::shared_ptr<KeychainCredentialStore> store)
{
    QList<CloudSTTProvider> providers;
    if (!store)
        co_return providers;
    QList<CredentialKey> stored;
    try {
        auto listing = store->keys();
        stored = co_await std::move(listing);
    } catch (const std::exception &error) {
        // An unreadable keychain gives the same empty list as one with no services, so the picker
        // still offers the local engine.
        log().error(u"credentialStore.keys() failed: %1", pub(errorDescription(error)));
        co_return providers;
    }
    // Looping over the enum's cases and not over the stored keys fixes the order and lists each
    // service once; stored keys that mark no service are ignored.
    for (const auto &entry : RawEnumTraits<CloudSTTProvider>::cases) {
        if (stored.contains(credentialKey(entry.value)))
            providers << entry.value;
    }
    co_return providers;
}

QList<CloudSTTEngineOption> options(const QList<CloudSTTProvider> &providers, double durationSeconds,
                                    const AdapterFactory &adapterFactory)
{
    QList<CloudSTTEngineOption> list{localOption()};
    for (CloudSTTProvider provider : providers) {
        // An empty factory falls back to the standard adapters. A null adapter is treated as an
        // unknown price, so the service is still listed.
        const auto adapter = adapterFactory ? adapterFactory(provider) : makeAdapter(provider);
        const std::optional<double> price = adapter ? adapter->pricePerMinuteUSD() : std::nullopt;
        const CloudSTTEngineChoice choice = CloudSTTEngineChoice::cloudProvider(provider);
        list << CloudSTTEngineOption{choice, displayName(choice), costEstimateLine(price, durationSeconds), price};
    }
    return list;
}

// Takes the list by value and changes that copy, so the caller's options stay as they were.
QList<CloudSTTEngineOption> withDuration(QList<CloudSTTEngineOption> options, double durationSeconds)
{
    for (CloudSTTEngineOption &option : options) {
        // The local option has no cost line and must keep none; without this check it would get
        // the "price unknown" text.
        if (option.choice.cloud)
            option.costEstimateLine = costEstimateLine(option.pricePerMinuteUSD, durationSeconds);
    }
    return options;
}

std::optional<double> estimatedCostUSD(const QList<CloudSTTEngineOption> &options, const CloudSTTEngineChoice &choice,
                                       double durationSeconds)
{
    if (choice.isLocal())
        return std::nullopt;
    // The first option with an equal choice decides; if it has no price, the search ends with
    // none.
    for (const CloudSTTEngineOption &option : options) {
        if (option.choice == choice)
            return option.pricePerMinuteUSD ? std::optional(cost(durationSeconds, *option.pricePerMinuteUSD))
                                            : std::nullopt;
    }
    return std::nullopt;
}

} // namespace Corvane::CloudSTTEngineOptions
