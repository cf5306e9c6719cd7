#include "Transcription/Cloud/DeepgramNovaAdapter.h"

#include "Transcription/Cloud/AudioContainerType.h"
#include "Transcription/Cloud/CloudSTTError.h"
#include "Transcription/Cloud/CloudSTTJson.h"
#include "Transcription/Cloud/CloudSTTUpload.h"
#include "Transcription/Cloud/TimedWordGrouping.h"

#include "Platform/Worker.h"

#include <QUrlQuery>

namespace Corvane {

namespace {

// The text of either of the service's error shapes.
std::optional<QString> serviceErrorText(const CloudSTTJson::Json &json)
{
    return CloudSTTJson::firstNonEmptyString(json, {{"err_msg"}, {"error"}, {"message"}, {"details"}});
}

} // namespace

QUrl DeepgramNovaAdapter::defaultEndpointURL()
{
    return QUrl(QStringLiteral("https://api.deepgram.com/v1/listen?model=nova-2&punctuate=true"));
}

DeepgramNovaAdapter::DeepgramNovaAdapter(QUrl endpointURL)
    : m_endpointURL(std::move(endpointURL))
{
}

QCoro::Task<HttpRequest> DeepgramNovaAdapter::buildRequest(QUrl audioURL, QString credential,
                                                           std::optional<QString> language) const
{
    HttpRequest request;
    request.url = m_endpointURL;
    if (const auto code = requestedLanguage(language)) {
        QUrlQuery query(request.url);
        query.removeAllQueryItems(QStringLiteral("language"));
        query.addQueryItem(QStringLiteral("language"), *code);
        request.url.setQuery(query);
    }
    request.method = "POST";
    request.timeout = kCloudSTTRequestTimeout;
    // Set even for an empty key: the service then answers 401 with its own text.
    request.setHeader("Authorization", "Token " + credential.toUtf8());
    auto read = [audioURL] { return readAudioFileForUpload(audioURL); };
    // The awaiter holds the lambda's captures: make it in its own statement.
    auto reading = runOnWorker(std::move(read));
    request.body = co_await std::move(reading);
    request.setHeader("Content-Type", audioContentType(request.body, uploadFileName(audioURL)).toUtf8());
    co_return request;
}

TranscriptionResultDTO DeepgramNovaAdapter::decodeResponse(const QByteArray &body) const
{
    using namespace CloudSTTJson;
    try {
        const Json json = parseBody(body);
        requireObject(json, {});
        // The transcript is the "results" object (silence gives one with no
        // words). The service's error objects ({"err_code", "err_msg"} or
        // {"category", "message", "details"}) have none: sent with a success
        // status they are a failure with the service's text, never an empty
        // transcript; so is any other answer without "results".
        if (!json.contains("results") || json.contains("err_code") || json.contains("err_msg"))
            throwNoTranscript(serviceErrorText(json));
        TranscriptionResultDTO result;
        result.modelName = modelID();
        if (const Json *metadata = optionalObject(json, "metadata", {}))
            result.language = optionalString(*metadata, "language", QStringLiteral("metadata")).value_or(QString());

        // Every level is decoded (so a malformed later channel still fails),
        // but only the first alternative of the first channel is used.
        QList<TimedWord> words;
        std::optional<QString> transcript; // of the alternative used
        if (const Json *results = optionalObject(json, "results", {})) {
            TimeLine times;
            const Json &channels = requiredArray(*results, "channels", QStringLiteral("results"));
            for (std::size_t c = 0; c < channels.size(); ++c) {
                const QString channelPath = elementPath(QStringLiteral("results.channels"), c);
                const Json &alternatives = requiredArray(requireObject(channels[c], channelPath), "alternatives",
                                                         channelPath);
                for (std::size_t a = 0; a < alternatives.size(); ++a) {
                    const QString altPath = elementPath(memberPath(channelPath, "alternatives"), a);
                    const Json &alternative = requireObject(alternatives[a], altPath);
                    const auto text = optionalString(alternative, "transcript", altPath);
                    if (c == 0 && a == 0)
                        transcript = text;
                    const Json *entries = optionalArray(alternative, "words", altPath);
                    if (!entries)
                        continue;
                    for (std::size_t w = 0; w < entries->size(); ++w) {
                        const QString where = elementPath(memberPath(altPath, "words"), w);
                        const Json &entry = requireObject((*entries)[w], where);
                        const QString plain = requiredString(entry, "word", where);
                        const auto punctuated = optionalString(entry, "punctuated_word", where);
                        if (c == 0 && a == 0) {
                            const auto span = times.next(entry, where);
                            words.append(TimedWord{punctuated.value_or(plain), span.start, span.end});
                        } else {
                            // Other alternatives are checked, not used.
                            TimeLine().next(entry, where);
                        }
                    }
                }
            }
        }
        std::optional<double> duration;
        if (const Json *metadata = optionalObject(json, "metadata", {}))
            duration = informativeNumber(*metadata, "duration");
        // A "transcript" without "words" is still what was heard.
        result.segments = segmentsOrWholeText(groupTimedWords(words, 0.2), transcript, duration);
        return result;
    } catch (const DecodingError &error) {
        throw CloudSTTError::responseDecoding(QStringLiteral("Deepgram response decode failed: ") + error.message());
    }
}

QString DeepgramNovaAdapter::decodeError(const QByteArray &body, int status) const
{
    if (const auto json = CloudSTTJson::parseObject(body)) {
        if (auto message = serviceErrorText(*json))
            return *message;
    }
    return CloudSTTJson::httpStatusText(status);
}

} // namespace Corvane
