#pragma once

#include "Platform/Http/HttpRequest.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane {

// The multipart POST of the OpenAI transcription format: parts "file",
// "model", "response_format" = "verbose_json", then "language" when one was
// asked for. No authorization header; the adapter adds its own. The file is
// read and the body built on a worker thread.
QCoro::Task<HttpRequest> makeOpenAIFormatSubmission(QUrl endpointURL, QUrl audioURL, QString modelParameter,
                                                        std::optional<QString> language);

} // namespace Corvane
