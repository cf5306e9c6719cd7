/*
 * Offers the curated models whose files the model hub lists. availableModels() asks for each
 * repository through listRepository(), which reports its failures as ModelCatalogError, and
 * narrow() then keeps the matching curated entries. A failed listing or an empty match gives the
 * whole curated list instead. recommendedDefault() works on that result and turns to the device
 * recommendation only when no entry is flagged.
 */
#include "Transcription/SpeechModels/LocalWhisperModelCatalog.h"
#include "Platform/Http/HttpSession.h"

#include "Transcription/SpeechModels/HardwareSnapshot.h"
#include "Transcription/SpeechModels/ModelHub.h"
#include "Transcription/SpeechModels/ModelsLog.h"

#include <memory>

namespace Corvane {

LocalWhisperModelCatalog::LocalWhisperModelCatalog(std::shared_ptr<HttpSession> session, QUrl hubBaseURL,
                                                   DeviceRecommendation deviceRecommendation, int timeoutMs)
    : m_session(std::move(session))
    , m_hubBaseURL(std::move(hubBaseURL))
    , m_deviceRecommendation(std::move(deviceRecommendation))
    , m_timeoutMs(timeoutMs)
{
    // Filling in an empty callback here lets recommendedDefault() call it unchecked. The built-in
    // one measures memory at each call, not at construction.
    if (!m_deviceRecommendation)
        m_deviceRecommendation = [] {
            return recommendedVariantForMemory(HardwareSnapshot::current().physicalMemoryGB);
        };
}

QString LocalWhisperModelCatalog::recommendedVariantForMemory(int physicalMemoryGB)
{
    // Tested from the largest size down, so the first match wins: 12 GB gets medium.en, while 2
    // GB, or 0 for an unknown size, ends at tiny.en.
    if (physicalMemoryGB >= 16)
        return QStringLiteral("openai_whisper-large-v3");
    if (physicalMemoryGB >= 8)
        return QStringLiteral("openai_whisper-medium.en");
    if (physicalMemoryGB >= 4)
        return QStringLiteral("openai_whisper-small.en");
    return QStringLiteral("openai_whisper-tiny.en");
}

std::vector<ModelCatalogEntry> LocalWhisperModelCatalog::narrow(const QHash<QString, QStringList> &filesByRepo)
{
    std::vector<ModelCatalogEntry> kept;
    for (const ModelCatalogEntry &entry : curatedCatalog()) {
        // Going through the curated list keeps its order. An entry without a hub file is dropped,
        // and so is one whose repository has no listing, since value() then gives an empty list.
        const auto file = ModelHub::fileFor(entry.variantID);
        if (file && filesByRepo.value(file->repo).contains(file->fileName))
            kept.push_back(entry);
    }
    return kept;
}

QCoro::Task<QStringList> LocalWhisperModelCatalog::listRepository(QString repo)
{
    // Reported like any other listing failure, so availableModels() answers a missing session with
    // the curated list.
    if (!m_session)
        throw ModelCatalogError(QStringLiteral("no network access"));
    HttpRequest request;
    request.url = ModelHub::listingURL(m_hubBaseURL, repo);
    request.timeout = std::chrono::milliseconds(m_timeoutMs);
    HttpResponse response;
    try {
        auto sending = m_session->send(request);
        response = co_await std::move(sending);
    } catch (const HttpTransportError &error) {
        throw ModelCatalogError(error.description());
    }
    // An absent status counts as 0 and goes on to parsing, so the message below dereferences the
    // status only when there is one.
    if (response.status.value_or(0) >= 300)
        throw ModelCatalogError(QStringLiteral("the model hub answered HTTP %1").arg(*response.status));
    const auto names = ModelHub::parseListing(response.body);
    if (!names)
        throw ModelCatalogError(QStringLiteral("the model hub answered something that is not a repository listing"));
    co_return *names;
}

QCoro::Task<std::vector<ModelCatalogEntry>> LocalWhisperModelCatalog::availableModels()
{
    QHash<QString, QStringList> filesByRepo;
    try {
        // Repositories are listed one after another, and one failure discards the listings already
        // collected. Only ModelCatalogError leads to the fallback; other exceptions reach the
        // caller.
        for (const QString &repo : ModelHub::repositories())
            filesByRepo.insert(repo, co_await listRepository(repo));
    } catch (const ModelCatalogError &error) {
        modelCatalogLog().error(u"Model repository listing failed: %1; falling back to curated list",
                                pub(error.message()));
        co_return curatedCatalog();
    }
    std::vector<ModelCatalogEntry> kept = narrow(filesByRepo);
    if (kept.empty()) {
        modelCatalogLog().error(u"Model repository listing returned no supported models matching curated catalog; "
                                u"falling back to curated list");
        co_return curatedCatalog();
    }
    co_return kept;
}

QCoro::Task<std::optional<ModelCatalogEntry>> LocalWhisperModelCatalog::recommendedDefault()
{
    const std::vector<ModelCatalogEntry> entries = co_await availableModels();
    if (auto flagged = firstRecommended(entries))
        co_return flagged;
    // The device's variant counts only if it is among the offered entries. A 16 GB machine asks
    // for large-v3; if the list lacks it, the answer is empty, not a smaller model.
    const QString device = m_deviceRecommendation();
    for (const auto &entry : entries)
        if (entry.variantID == device)
            co_return entry;
    co_return std::nullopt;
}

} // namespace Corvane
