/*
 * Ties variant ids to files in hub repositories, builds the hub addresses for them and reads the
 * hub's JSON listings. It does no network work itself: the address builders take the base that the
 * caller got from baseURL() or defaultBaseURL(), and the parsers take a body already fetched. Both
 * parsers go through listedSiblings(), so they agree on what counts as a listing.
 */
#include "Transcription/SpeechModels/ModelHub.h"

#include "Platform/UserDefaults.h"
#include "Platform/ValueCoding.h"
#include "Transcription/SpeechModels/ModelsLog.h"
#include "Transcription/TranscriptionSettings.h"

#include <QUrlQuery>

#include <algorithm>

namespace Corvane {

namespace {

const QString kWhisperRepo = QStringLiteral("ggerganov/whisper.cpp");
const QString kDistilRepo = QStringLiteral("distil-whisper/distil-large-v3-ggml");

// A repository listing is a flat list of file entries; a few megabytes hold
// thousands of them.
constexpr JsonLimits kListingLimits{.maxBytes = 8 * 1024 * 1024, .maxDepth = 8};

// Joins with exactly one slash, whether or not the base ends in some: a base path of "/mirror/"
// and the tail "api/models/x" give "/mirror/api/models/x". Working on the path alone keeps the
// base's host, port and query.
QUrl appendPath(const QUrl &base, const QString &tail)
{
    QUrl url = base;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QLatin1Char('/') + tail);
    return url;
}

// The "siblings" array of a listing answer; nullopt when the body is not one.
std::optional<Json> listedSiblings(const QByteArray &body)
{
    Json json;
    try {
        json = parseJson(body, kListingLimits);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    if (!json.is_object() || !json.contains("siblings") || !json["siblings"].is_array())
        return std::nullopt;
    // Moved out of the local document, so a long listing isn't copied. An empty array still counts
    // as a listing.
    return std::move(json["siblings"]);
}

} // namespace

QUrl ModelHub::defaultBaseURL()
{
    return QUrl(QStringLiteral("https://huggingface.co"));
}

QUrl ModelHub::baseURL(const UserDefaults &defaults)
{
    const QString stored = defaults.value(TranscriptionSettings::modelHubBaseURL).trimmed();
    // A blank setting means the public hub and is not logged as an error.
    if (stored.isEmpty())
        return defaultBaseURL();
    const QUrl url(stored, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host test catches an address typed without its scheme: "localhost:8080" parses with
    // "localhost" as the scheme and no host.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        modelDownloaderLog().error(u"The model hub setting %1 is not an http(s) address; using the public hub.",
                                   pub(TranscriptionSettings::modelHubBaseURL.name()));
        return defaultBaseURL();
    }
    return url;
}

std::optional<ModelHubFile> ModelHub::fileFor(const QString &variantID)
{
    // The ids must equal those in curatedCatalog() letter for letter. A variant added there needs
    // a row here, or it has no download address and ModelIntegrity has to look for its file by
    // extension.
    static const std::pair<QString, ModelHubFile> table[] = {
        {QStringLiteral("openai_whisper-tiny.en"), {kWhisperRepo, QStringLiteral("ggml-tiny.en.bin"), std::nullopt}},
        {QStringLiteral("openai_whisper-small.en"), {kWhisperRepo, QStringLiteral("ggml-small.en.bin"), std::nullopt}},
        {QStringLiteral("openai_whisper-medium.en"),
         {kWhisperRepo, QStringLiteral("ggml-medium.en.bin"), std::nullopt}},
        {QStringLiteral("openai_whisper-large-v3"), {kWhisperRepo, QStringLiteral("ggml-large-v3.bin"), std::nullopt}},
        {QStringLiteral("distil-whisper_distil-large-v3"),
         {kDistilRepo, QStringLiteral("ggml-distil-large-v3.bin"), std::nullopt}},
    };
    for (const auto &[id, file] : table)
        if (id == variantID)
            return file;
    return std::nullopt;
}

QStringList ModelHub::repositories()
{
    // Kept by hand beside the table above: a row that names a new repository needs it added here
    // as well.
    return {kWhisperRepo, kDistilRepo};
}

QUrl ModelHub::downloadURL(const QUrl &base, const ModelHubFile &file)
{
    // The slash inside the repository name stays a path separator, so the tiny variant's path ends
    // in "/ggerganov/whisper.cpp/resolve/main/ggml-tiny.en.bin".
    return appendPath(base, file.repo + QStringLiteral("/resolve/main/") + file.fileName);
}

QUrl ModelHub::listingURL(const QUrl &base, const QString &repo)
{
    return appendPath(base, QStringLiteral("api/models/") + repo);
}

std::optional<QStringList> ModelHub::parseListing(const QByteArray &body)
{
    const std::optional<Json> siblings = listedSiblings(body);
    if (!siblings)
        return std::nullopt;
    QStringList names;
    for (const auto &sibling : *siblings) {
        // An odd entry is skipped without failing the listing, so the result can be an empty list,
        // which is different from nullopt.
        if (sibling.is_object() && sibling.contains("rfilename") && sibling["rfilename"].is_string())
            names << QString::fromStdString(sibling["rfilename"].get<std::string>());
    }
    return names;
}

QUrl ModelHub::checksumListingURL(const QUrl &base, const QString &repo)
{
    QUrl url = listingURL(base, repo);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("blobs"), QStringLiteral("true"));
    // Replaces any query that came along with the base address.
    url.setQuery(query);
    return url;
}

std::optional<QByteArray> ModelHub::parseListedChecksum(const QByteArray &body, const QString &fileName)
{
    const std::optional<Json> siblings = listedSiblings(body);
    if (!siblings)
        return std::nullopt;
    const std::string wanted = fileName.toStdString();
    for (const auto &sibling : *siblings) {
        if (!sibling.is_object() || !sibling.contains("rfilename") || sibling["rfilename"] != wanted)
            continue;
        // The first entry with the wanted name decides: if it carries no usable hash the search
        // ends here, and later entries aren't tried.
        if (!sibling.contains("lfs") || !sibling["lfs"].is_object() || !sibling["lfs"].contains("sha256")
            || !sibling["lfs"]["sha256"].is_string())
            return std::nullopt;
        // Lower-cased before the check, so a hash listed in capitals passes. SHA-256 is 32 bytes,
        // hence 64 hex digits.
        const QByteArray hash = QByteArray::fromStdString(sibling["lfs"]["sha256"].get<std::string>()).toLower();
        const bool wellFormed = hash.size() == 64 && std::all_of(hash.begin(), hash.end(), [](char c) {
                                    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                                });
        if (!wellFormed)
            return std::nullopt;
        return hash;
    }
    return std::nullopt;
}

} // namespace Corvane
