#include "Transcription/Cloud/CloudSTTUpload.h"

#include "Platform/LocalPath.h"
#include "Platform/RegularFile.h"
#include "Transcription/Cloud/CloudSTTError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <string_view>

namespace Corvane {

namespace {

// The file a URL names, byte for byte (also a name that is not UTF-8).
QString localPath(const QUrl &audioURL)
{
    return audioURL.isLocalFile() ? LocalPath::fromUrl(audioURL) : audioURL.path();
}

} // namespace

QString uploadFileName(const QUrl &audioURL)
{
    // Bytes of the name that are not UTF-8 travel as replacement characters.
    return LocalPath::displayText(QFileInfo(localPath(audioURL)).fileName());
}

QByteArray readAudioFileForUpload(const QUrl &audioURL)
{
    const QString path = localPath(audioURL);
    QFile file(path);
    QString reason;
    if (!audioURL.isLocalFile() && !audioURL.isRelative()) {
        reason = QStringLiteral("not a local file");
    } else {
        try {
            // A FIFO or a device would never end; a folder is no audio.
            RegularFile::openForReading(file);
            QByteArray data = file.readAll();
            if (file.error() == QFileDevice::NoError)
                return data;
            reason = file.errorString();
        } catch (const RegularFileError &error) {
            reason = error.code() == RegularFileErrorCode::notRegularFile && QFileInfo(path).isDir()
                ? QStringLiteral("is a directory")
                : error.reason();
        }
    }
    throw CloudSTTError::responseDecoding(QStringLiteral("Failed to read audio file at ") + uploadFileName(audioURL)
                                          + QStringLiteral(": ") + reason);
}

namespace {

// ISO 639-1, sorted, plus the three-letter codes of languages that have none
// and that speech models name (Hawaiian, Cantonese).
constexpr std::array<std::string_view, 186> kLanguageCodes = {
    "aa", "ab", "ae", "af", "ak", "am", "an", "ar", "as", "av", "ay", "az",  "ba", "be", "bg", "bh", "bi", "bm", "bn",
    "bo", "br", "bs", "ca", "ce", "ch", "co", "cr", "cs", "cu", "cv", "cy",  "da", "de", "dv", "dz", "ee", "el", "en",
    "eo", "es", "et", "eu", "fa", "ff", "fi", "fj", "fo", "fr", "fy", "ga",  "gd", "gl", "gn", "gu", "gv", "ha", "haw",
    "he", "hi", "ho", "hr", "ht", "hu", "hy", "hz", "ia", "id", "ie", "ig",  "ii", "ik", "io", "is", "it", "iu", "ja",
    "jv", "ka", "kg", "ki", "kj", "kk", "kl", "km", "kn", "ko", "kr", "ks",  "ku", "kv", "kw", "ky", "la", "lb", "lg",
    "li", "ln", "lo", "lt", "lu", "lv", "mg", "mh", "mi", "mk", "ml", "mn",  "mr", "ms", "mt", "my", "na", "nb", "nd",
    "ne", "ng", "nl", "nn", "no", "nr", "nv", "ny", "oc", "oj", "om", "or",  "os", "pa", "pi", "pl", "ps", "pt", "qu",
    "rm", "rn", "ro", "ru", "rw", "sa", "sc", "sd", "se", "sg", "si", "sk",  "sl", "sm", "sn", "so", "sq", "sr", "ss",
    "st", "su", "sv", "sw", "ta", "te", "tg", "th", "ti", "tk", "tl", "tn",  "to", "tr", "ts", "tt", "tw", "ty", "ug",
    "uk", "ur", "uz", "ve", "vi", "vo", "wa", "wo", "xh", "yi", "yo", "yue", "za", "zh", "zu",
};

} // namespace

std::optional<QString> requestedLanguage(const std::optional<QString> &language)
{
    if (!language)
        return std::nullopt;
    // A language, then optionally a script (four letters) or region (two
    // letters or three digits), and a region after a script; "-" or "_" between.
    static const QRegularExpression shape(QStringLiteral(
        "^([A-Za-z]{2,3})(?:[-_](?:[A-Za-z]{4}|[A-Za-z]{2}|[0-9]{3}))?(?:[-_](?:[A-Za-z]{2}|[0-9]{3}))?$"));
    const QString trimmed = language->trimmed();
    const auto match = shape.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    const QString primary = match.captured(1).toLower();
    const std::string key = primary.toStdString();
    if (!std::binary_search(kLanguageCodes.begin(), kLanguageCodes.end(), std::string_view(key)))
        return std::nullopt;
    return primary + trimmed.mid(match.capturedLength(1));
}

} // namespace Corvane
