#include "Transcription/Cloud/OpenAIWhisperVerboseResponse.h"

#include "Transcription/Cloud/CloudSTTError.h"
#include "Transcription/Cloud/CloudSTTJson.h"
#include "Transcription/Cloud/TimedWordGrouping.h"

namespace Corvane {

TranscriptionResultDTO decodeOpenAIVerboseResponse(const QByteArray &body, const QString &modelName)
{
    using namespace CloudSTTJson;
    try {
        const Json json = parseBody(body);
        requireObject(json, {});
        // The transcript is the object with "text"; an error object ("error":
        // {"message": …}, or a server's "error" or "detail" text) is a failure
        // with its text, even when it came with a success status or beside a
        // "text".
        const auto error = json.find("error");
        const bool carriesError = error != json.end()
            && (error->is_object() || (error->is_string() && !error->get_ref<const std::string &>().empty()));
        if (carriesError || !json.contains("text")) {
            auto serviceText = firstNonEmptyString(json, {{"error", "message"}, {"error"}});
            if (!serviceText)
                serviceText = detailText(json);
            throwNoTranscript(serviceText);
        }
        const QString text = requiredString(json, "text", {});
        TranscriptionResultDTO result;
        result.language = optionalString(json, "language", {}).value_or(QString());
        result.modelName = modelName;
        if (const Json *segments = optionalArray(json, "segments", {})) {
            TimeLine times;
            for (std::size_t i = 0; i < segments->size(); ++i) {
                const QString where = elementPath(QStringLiteral("segments"), i);
                const Json &entry = requireObject((*segments)[i], where);
                const auto span = times.next(entry, where);
                // Texts pass through untouched: leading spaces are the service's.
                result.segments.append({span.start, span.end, requiredString(entry, "text", where)});
            }
        }
        result.segments = segmentsOrWholeText(std::move(result.segments), text, informativeNumber(json, "duration"));
        return result;
    } catch (const DecodingError &error) {
        throw CloudSTTError::responseDecoding(QStringLiteral("OpenAI verbose_json decode failed: ") + error.message());
    }
}

} // namespace Corvane
