#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace Corvane {

// Every submission waits at most this long for the next byte.
inline constexpr std::chrono::milliseconds kCloudSTTRequestTimeout{std::chrono::seconds(60)};

// The whole audio file, read before anything is sent. Throws CloudSTTError
// (responseDecoding "Failed to read audio file at <name>: <reason>").
QByteArray readAudioFileForUpload(const QUrl &audioURL);
// The file name that is shown to the service (last path component).
QString uploadFileName(const QUrl &audioURL);
// A requested language worth sending: trimmed, and nothing when blank.
std::optional<QString> requestedLanguage(const std::optional<QString> &language);

} // namespace Corvane
