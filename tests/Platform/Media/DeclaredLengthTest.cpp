// The length a WAV header declares, read from its first bytes: a file cut
// short still says how long it was meant to be, while a writer that streams
// its file leaves a placeholder that declares nothing.
#include "Platform/Media/DeclaredLength.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <optional>

using namespace Corvane;

namespace {

QByteArray le32(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

QByteArray chunk(const char *id, const QByteArray &body, std::optional<quint32> declaredSize = std::nullopt)
{
    QByteArray bytes = QByteArray(id, 4) + le32(declaredSize.value_or(quint32(body.size()))) + body;
    if (body.size() % 2)
        bytes.append('\0');
    return bytes;
}

// 16 kHz mono 16-bit PCM: 32 000 bytes a second.
QByteArray pcmFormat()
{
    const QByteArray tag("\x01\x00\x01\x00", 4); // PCM, one channel
    return chunk("fmt ", tag + le32(16000) + le32(32000) + QByteArray("\x02\x00\x10\x00", 4));
}

QByteArray riff(const QByteArray &chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

} // namespace

TEST(DeclaredLength, AWavHeaderDeclaresItsDataOverItsByteRate)
{
    const QByteArray someData(64, '\x10');
    struct Case
    {
        const char *name;
        QByteArray header;
        std::optional<double> seconds;
    };
    const Case cases[] = {
        {"four seconds declared, a few bytes there", riff(pcmFormat() + chunk("data", someData, 128000)), 4.0},
        {"an odd-sized chunk before the data is padded",
         riff(pcmFormat() + chunk("LIST", QByteArray("abc")) + chunk("data", someData, 64000)), 2.0},
        {"a streaming writer's placeholder", riff(pcmFormat() + chunk("data", someData, 0xFFFFFFFFu)), std::nullopt},
        {"a size never filled in", riff(pcmFormat() + chunk("data", someData, 0)), std::nullopt},
        {"no format chunk before the data", riff(chunk("data", someData, 128000)), std::nullopt},
        {"not a WAV file", QByteArray("meeting notes, not audio"), std::nullopt},
        {"cut inside its header", riff(pcmFormat() + chunk("data", someData, 128000)).left(30), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeclaredLength::wavHeaderSeconds(c.header), c.seconds);
    }
}
