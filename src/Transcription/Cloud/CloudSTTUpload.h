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
// A requested language worth sending: a language code (ISO 639-1, or one of
// the few three-letter codes speech models use) with an optional region or
// script ("en", "en-US", "pt_BR", "zh-Hant"), trimmed and with its language
// part in lower case. Blank, "auto" and anything that is not a known code give
// nothing: the services reject or misread such values, and without a language
// they detect it themselves.
std::optional<QString> requestedLanguage(const std::optional<QString> &language);

} // namespace Corvane
