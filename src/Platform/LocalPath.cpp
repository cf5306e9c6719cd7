#include "Platform/LocalPath.h"

namespace Corvane::LocalPath {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at `i`, or 0 when there is none.
int validSequence(const QByteArray &bytes, qsizetype i, char32_t &code)
{
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t code = 0;
        const int length = validSequence(bytes, i, code);
        if (length == 0) {
            out += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
            continue;
        }
        const char32_t one[] = {code};
        out += QString::fromUcs4(one, 1);
        i += length;
    }
    return out;
}

namespace {

// Calls `onEscape(i)` for each escaped byte of `path`.
template<typename F>
void forEachEscape(const QString &path, F onEscape)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        const bool paired = QChar::isLowSurrogate(c) && i > 0 && QChar::isHighSurrogate(path[i - 1].unicode());
        if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF && !paired)
            onEscape(i);
    }
}

} // namespace

QByteArray encode(const QString &path)
{
    QByteArray out;
    out.reserve(path.size());
    qsizetype runStart = 0;
    auto flush = [&](qsizetype end) {
        if (end > runStart)
            out += QStringView(path).mid(runStart, end - runStart).toUtf8();
    };
    forEachEscape(path, [&](qsizetype i) {
        flush(i);
        out += char(path[i].unicode() - kEscapeBase);
        runStart = i + 1;
    });
    flush(path.size());
    return out;
}

bool hasEscapedBytes(const QString &path)
{
    bool found = false;
    forEachEscape(path, [&](qsizetype) { found = true; });
    return found;
}

QString displayText(const QString &path)
{
    QString out = path;
    forEachEscape(path, [&](qsizetype i) { out[i] = QChar::ReplacementCharacter; });
    return out;
}

QUrl toUrl(const QString &path)
{
    if (!hasEscapedBytes(path))
        return QUrl::fromLocalFile(path);
    // Unreserved bytes and "/" stay as they are; every other byte is
    // percent-encoded, so the URL carries the exact bytes.
    return QUrl::fromEncoded("file://" + encode(path).toPercentEncoding("/"), QUrl::StrictMode);
}

QString fromUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost"))
        return url.toLocalFile();
    return decode(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

} // namespace Corvane::LocalPath
