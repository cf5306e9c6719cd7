/*
 * Reads the recording, packs it with the model and options into a multipart form and hands back a
 * POST request. The coroutine gives buildSubmission() to a worker and returns the request once
 * that is done, so the caller can still add headers to it.
 */
#include "Transcription/Cloud/OpenAIFormatSubmission.h"

#include "Transcription/Cloud/AudioContainerType.h"
#include "Transcription/Cloud/CloudSTTUpload.h"
#include "Transcription/Cloud/MultipartFormDataBuilder.h"

#include "Platform/Worker.h"

namespace Corvane {

namespace {

HttpRequest buildSubmission(const QUrl &endpointURL, const QUrl &audioURL, const QString &modelParameter,
                                const std::optional<QString> &language)
{
    const QByteArray audio = readAudioFileForUpload(audioURL);
    const QString fileName = uploadFileName(audioURL);

    MultipartFormDataBuilder form(MultipartFormDataBuilder::makeBoundary());
    form.appendFile(QStringLiteral("file"), fileName, audioContentType(audio, fileName), audio);
    form.appendText(QStringLiteral("model"), modelParameter);
    form.appendText(QStringLiteral("response_format"), QStringLiteral("verbose_json"));
    // Without a code the field is left out altogether instead of being sent empty.
    if (const auto code = requestedLanguage(language))
        form.appendText(QStringLiteral("language"), *code);

    HttpRequest request;
    request.url = endpointURL;
    request.method = "POST";
    request.timeout = kCloudSTTRequestTimeout;
    // This header carries the boundary of this very form, so it and the body below must stay a
    // pair.
    request.setHeader("Content-Type", form.contentTypeHeaderValue().toUtf8());
    request.body = form.build();
    return request;
}

} // namespace

QCoro::Task<HttpRequest> makeOpenAIFormatSubmission(QUrl endpointURL, QUrl audioURL, QString modelParameter,
                                                        std::optional<QString> language)
{
    // Captured by value, since the work runs on another thread and must not depend on this
    // coroutine's variables.
    auto work = [endpointURL, audioURL, modelParameter, language] {
        return buildSubmission(endpointURL, audioURL, modelParameter, language);
    };
    // The awaiter holds the lambda's captures: make it in its own statement.
    auto building = runOnWorker(std::move(work));
    HttpRequest request = co_await std::move(building);
    co_return request;
}

} // namespace Corvane
