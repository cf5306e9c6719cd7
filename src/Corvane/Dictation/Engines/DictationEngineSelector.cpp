/*
 * Resolves an engine id to a usable transcription engine plus the id of what was really picked. A
 * cloud id is tried with its provider first and, when that yields no engine, goes through the same
 * local path as other ids, with the default id in place of the one asked for. The local path
 * matches the id against the installed models and turns an exception into a choice without an
 * engine. Results also travel through the shared status object, where setup errors are recorded
 * and later recognised by their kind and wording.
 */
#include "Corvane/Dictation/Engines/DictationEngineSelector.h"

#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/Hotkeys/LiveDictationStatus.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"
#include "Transcription/Selection/CloudSTTEngineSelector.h"
#include "Transcription/Selection/EngineSelector.h"
#include "Transcription/SpeechModels/ModelStore.h"
#include "Models/InstalledModel.h"
#include "Transcription/TranscriptionEngine.h"

namespace Corvane {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("DictationEngineSelector"));
    return logger;
}

const QString kCloudPrefix = QStringLiteral("cloud-");
const QString kLocalPrefix = QStringLiteral("local-whisper-");
// Both written into the failure text and used to recognise it in isOwnSetupError, so the wording
// also works as a marker.
const QString kLocalUnavailable = QStringLiteral("local engine unavailable: ");

// Other code records captureFailed setup errors too, so the kind alone does not prove where one
// came from. captureFailed("local engine unavailable: ...") matches; captureFailed("The recorder
// did not start") does not and stays in the status.
bool isOwnSetupError(const std::optional<DictationError> &error)
{
    return error
        && (error->kind == DictationError::Kind::engineUnavailable
            || (error->kind == DictationError::Kind::captureFailed && error->reason.startsWith(kLocalUnavailable)));
}

} // namespace

QString DictationEngineSelector::storedEngineID(const UserDefaults &defaults)
{
    return storedDictationEngineID(defaults);
}

QString DictationEngineSelector::variantForEngineID(const QString &engineID)
{
    // The prefix is 14 characters, so "local-whisper-small.en" leaves "small.en" and gives
    // "openai_whisper-small.en". The bare prefix, a cloud id and plain "local-whisper" all name no
    // variant.
    if (!engineID.startsWith(kLocalPrefix) || engineID.size() == kLocalPrefix.size())
        return {};
    return QStringLiteral("openai_whisper-") + engineID.mid(kLocalPrefix.size());
}

QCoro::Task<DictationEngineChoice> DictationEngineSelector::selectEngine(QString engineID, Services services)
{
    if (engineID.startsWith(kCloudPrefix)) {
        const QString providerName = engineID.mid(kCloudPrefix.size());
        if (const auto provider = enumFromRaw<CloudSTTProvider>(providerName)) {
            auto session = services.makeSession ? services.makeSession()
                                                : std::make_shared<HttpSession>(HttpSession::Configuration{});
            auto selecting = CloudSTTEngineSelector::selectEngine(*provider, services.credentialStore, session);
            std::unique_ptr<TranscriptionEngine> engine = co_await std::move(selecting);
            if (engine) {
                if (isOwnSetupError(services.status.lastSetupError()))
                    services.status.setLastSetupError(std::nullopt);
                co_return DictationEngineChoice{std::move(engine), kCloudPrefix + rawValue(*provider)};
            }
        }
        // Reached in two ways: the name matches no provider, or the provider gave no engine.
        log().error(u"Cloud dictation engine %1 unavailable (provider unknown or credential missing). Falling back.",
                    pub(providerName));
        services.status.setLastSetupError(
            DictationError::engineUnavailable(engineID, QString::fromLatin1(defaultEngineID)));
        // The false keeps the cloud error just recorded from being overwritten if the local path
        // fails as well. Passing the default id has the same effect for a missing model, as that
        // case records nothing for the default.
        auto local = resolveLocalEngine(QString::fromLatin1(defaultEngineID), services, false);
        DictationEngineChoice choice = co_await std::move(local);
        co_return choice;
    }
    const auto before = services.status.lastSetupError();
    auto local = resolveLocalEngine(engineID, services);
    DictationEngineChoice choice = co_await std::move(local);
    if (choice.engine && isOwnSetupError(before) && services.status.lastSetupError() == before)
        services.status.setLastSetupError(std::nullopt);
    co_return choice;
}

QCoro::Task<DictationEngineChoice> DictationEngineSelector::resolveLocalEngine(QString engineID, Services services,
                                                                               bool recordFailure)
{
    const QString variant = variantForEngineID(engineID);
    QString failure;
    try {
        bool variantInstalled = false;
        // An id that names no variant skips the store query and leaves the pick to EngineSelector.
        if (!variant.isEmpty()) {
            auto listing = services.modelStore.installedModels();
            const auto rows = co_await std::move(listing);
            variantInstalled = std::any_of(rows.begin(), rows.end(),
                                           [&](const auto &row) { return row && row->variantID() == variant; });
        }
        auto selecting = EngineSelector::selectEngine(services.modelStore, nullptr, services.isCapableHost,
                                                      services.modelsRoot, EngineSelectionMode::production,
                                                      variantInstalled ? std::optional(variant) : std::nullopt);
        std::unique_ptr<TranscriptionEngine> engine = co_await std::move(selecting);
        // With neither installed, "local-whisper-base.en" records an error, while the default
        // "local-whisper-small.en" falls through silently.
        if (!variant.isEmpty() && !variantInstalled && engineID != QString::fromLatin1(defaultEngineID)) {
            log().notice(u"Dictation engine %1 is not installed; using the default model.", pub(engineID));
            services.status.setLastSetupError(
                DictationError::engineUnavailable(engineID, QStringLiteral("local-whisper")));
        }
        // The id is the same whichever variant was loaded.
        co_return DictationEngineChoice{std::move(engine), QStringLiteral("local-whisper")};
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    log().error(u"Local dictation engine resolution failed: %1. No engine.", pub(failure));
    if (recordFailure)
        services.status.setLastSetupError(DictationError::captureFailed(kLocalUnavailable + failure));
    co_return DictationEngineChoice{};
}

} // namespace Corvane
