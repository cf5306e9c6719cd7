/*
 * Finds an audio file's media type by comparing signature bytes at fixed offsets, then falls back
 * to a table of extensions. An empty string from the first step is what starts the second, which
 * ends in application/octet-stream, so the caller gets a type for any input, even empty data.
 */
#include "Transcription/Cloud/AudioContainerType.h"

#include <QFileInfo>

#include <array>

namespace Corvane {

namespace {

bool at(const QByteArray &data, qsizetype offset, QByteArrayView magic)
{
    // The length is tested first because sliced() must stay inside the data: "WAVE" at offset 8
    // needs 12 bytes, and a shorter file just does not match.
    return data.size() >= offset + magic.size() && QByteArrayView(data).sliced(offset, magic.size()) == magic;
}

QString fromBytes(const QByteArray &d)
{
    if (at(d, 0, "RIFF") && at(d, 8, "WAVE"))
        return QStringLiteral("audio/wav");
    if (at(d, 0, "OggS"))
        return QStringLiteral("audio/ogg");
    if (at(d, 0, "fLaC"))
        return QStringLiteral("audio/flac");
    if (at(d, 0, "FORM") && (at(d, 8, "AIFF") || at(d, 8, "AIFC")))
        return QStringLiteral("audio/aiff");
    if (at(d, 0, "\x1a\x45\xdf\xa3"))
        return QStringLiteral("audio/webm");
    // An MP4 file begins with a four-byte box size that varies, so the fixed signature sits at
    // offset 4.
    if (at(d, 4, "ftyp")) {
        // Apple's audio brands keep the name the services have always been sent.
        if (at(d, 8, "M4A ") || at(d, 8, "M4B ") || at(d, 8, "M4P "))
            return QStringLiteral("audio/m4a");
        return QStringLiteral("audio/mp4");
    }
    if (at(d, 0, "ID3"))
        return QStringLiteral("audio/mpeg");
    if (d.size() >= 2 && static_cast<unsigned char>(d[0]) == 0xff
        && (static_cast<unsigned char>(d[1]) & 0xe0) == 0xe0) {
        // Frame sync: layer bits 00 mark an ADTS AAC stream, anything else MPEG audio.
        const bool adts = (static_cast<unsigned char>(d[1]) & 0x06) == 0;
        // For example, a second byte of 0xF1 gives 0xF1 & 0x06 = 0, so AAC; 0xFB gives 2, so MPEG
        // audio.
        return adts ? QStringLiteral("audio/aac") : QStringLiteral("audio/mpeg");
    }
    return {};
}

QString fromExtension(const QString &fileName)
{
    struct Row
    {
        const char *suffix;
        const char *type;
    };
    static constexpr std::array<Row, 12> table{{
        {"m4a", "audio/m4a"},
        {"mp4", "audio/mp4"},
        {"wav", "audio/wav"},
        {"mp3", "audio/mpeg"},
        {"mpga", "audio/mpeg"},
        {"mpeg", "audio/mpeg"},
        {"ogg", "audio/ogg"},
        {"oga", "audio/ogg"},
        {"opus", "audio/ogg"},
        {"flac", "audio/flac"},
        {"webm", "audio/webm"},
        {"aac", "audio/aac"},
    }};
    // Takes only what follows the last dot: "talk.final.MP3" is looked up as "mp3".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const Row &row : table) {
        if (suffix == QLatin1String(row.suffix))
            return QString::fromLatin1(row.type);
    }
    return QStringLiteral("application/octet-stream");
}

} // namespace

QString audioContentType(const QByteArray &fileData, const QString &fileName)
{
    const QString sniffed = fromBytes(fileData);
    return sniffed.isEmpty() ? fromExtension(fileName) : sniffed;
}

} // namespace Corvane
