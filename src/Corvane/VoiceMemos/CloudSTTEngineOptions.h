#pragma once

// What one recording could be transcribed with: the on-device engine, then
// every cloud speech service that is set up (its marker key is in the
// keychain), each with what this recording would cost there.
//
// A service counts as set up by its marker key alone: the API key for the
// four vendors, the server's address for the custom server (its optional
// key plays no part). Services keep their declaration order whatever order
// the keychain lists its keys in.
//
// Costs are max(0, duration) / 60 × max(0, price per minute); a negative or
// NaN duration or price counts as 0. A service without a known price gets the
// "price unknown" line and no estimate.

#include "Corvane/VoiceMemos/CloudSTTEngineChoice.h"
#include "Platform/Logging/Logger.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class CloudSTTProviderAdapter;
class KeychainCredentialStore;

struct CloudSTTEngineOption
{
    CloudSTTEngineChoice choice;
    QString displayName; // already localised
    std::optional<QString> costEstimateLine; // none for the on-device engine
    std::optional<double> pricePerMinuteUSD; // none on-device and for an unpriced service

    QString id() const { return choice.storedForm(); }
    bool operator==(const CloudSTTEngineOption &) const = default;
};

namespace CloudSTTEngineOptions {

using AdapterFactory = std::function<std::shared_ptr<const CloudSTTProviderAdapter>(CloudSTTProvider)>;

// The standard adapter of each provider (its fixed price).
AdapterFactory standardAdapterFactory();

// The log every listing failure goes to ("CloudSTTEnginePickerVM").
const Logger &log();

QString displayName(const CloudSTTEngineChoice &choice);
// The service's name for a dictation engine id ("cloud-openAIWhisper" →
// "OpenAI Whisper"); none for an id that names no cloud service.
std::optional<QString> dictationEngineName(const QString &engineID);
CloudSTTEngineOption localOption();

// The cost of `durationSeconds` at `pricePerMinuteUSD`, both floored at 0.
double cost(double durationSeconds, double pricePerMinuteUSD);
// The amount as every cost is written (moneyText): 3 fraction digits below
// 0.01, else 2; ties to even. "$0.009", "$0.26".
QString amountText(double amountUSD);
// amountText() of the cost put into every "{amount}" of the cost text; the
// "price unknown" text when there is no price.
QString costEstimateLine(std::optional<double> pricePerMinuteUSD, double durationSeconds);

// The services whose marker key the store holds, in declaration order. A
// store that cannot list its keys logs "credentialStore.keys() failed: …"
// and gives none; this never throws.
QCoro::Task<QList<CloudSTTProvider>> configuredProviders(std::shared_ptr<KeychainCredentialStore> store);

// The on-device option, then one per configured service with its price and
// cost line for `durationSeconds`.
QList<CloudSTTEngineOption> options(const QList<CloudSTTProvider> &providers, double durationSeconds,
                                    const AdapterFactory &adapterFactory);

// The same options with every cost line rebuilt from the stored prices.
QList<CloudSTTEngineOption> withDuration(QList<CloudSTTEngineOption> options, double durationSeconds);

// The estimate for `choice` among `options`: none on-device, for a choice no
// option carries, or for an option without a price. Unrounded.
std::optional<double> estimatedCostUSD(const QList<CloudSTTEngineOption> &options, const CloudSTTEngineChoice &choice,
                                       double durationSeconds);

} // namespace CloudSTTEngineOptions

} // namespace Corvane
