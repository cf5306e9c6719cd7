#pragma once

#include "Transcription/Cloud/CloudSTTRequest.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane {

// The multipart POST of the OpenAI transcription format: parts "file",
// "model", "response_format" = "verbose_json", then "language" when one was
// asked for. No authorization header; the adapter adds its own.
CloudSTTRequest makeOpenAIFormatSubmission(const QUrl &endpointURL, const QUrl &audioURL,
                                           const QString &modelParameter,
                                           const std::optional<QString> &language);

} // namespace Corvane
