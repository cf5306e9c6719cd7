/*
 * Assembles a ZIP archive in two buffers filled side by side: `out` takes each member's local
 * header and data, while `directory` collects the matching central records. The directory is
 * appended after the last member, followed by the end record that says where it starts. Sizes are
 * checked before they are narrowed to the format's 16-bit and 32-bit fields.
 */
#include "Export/DOCXArchiveBuilder.h"

#include <array>

namespace Corvane {

namespace {

constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kDosTime = 0x0000;
constexpr std::uint16_t kDosDate = 0x0021; // 1980-01-01
constexpr qint64 kMax32 = 0xFFFFFFFFLL;

// Entry n is the effect of shifting the byte n through eight rounds of the polynomial division, so
// crc32 can take a whole byte per step. The right shift matches a CRC that takes the low bit
// first.
const std::array<std::uint32_t, 256> &crcTable()
{
    // A function-local static is initialised once, thread-safely.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1U) ? (0xEDB88320U ^ (c >> 1)) : (c >> 1);
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// ZIP fields are little-endian whatever the host: 0x1234 is written as 34 12. put32 builds on this
// by writing its low half first.
void put16(QByteArray &out, std::uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray &out, std::uint32_t v)
{
    put16(out, std::uint16_t(v & 0xFFFF));
    put16(out, std::uint16_t(v >> 16));
}

} // namespace

std::uint32_t DOCXArchiveBuilder::crc32(const QByteArray &bytes)
{
    const auto &table = crcTable();
    std::uint32_t c = 0xFFFFFFFFU;
    for (const char byte : bytes)
        c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFFU] ^ (c >> 8);
    // The final inversion cancels the starting value when no byte was read, which is why empty
    // input gives 0.
    return c ^ 0xFFFFFFFFU;
}

QByteArray DOCXArchiveBuilder::build(const QList<Entry> &entries)
{
    if (entries.size() > 0xFFFF)
        throw std::length_error("too many archive members for a ZIP without ZIP64");

    QByteArray out;
    QByteArray directory;
    for (const Entry &entry : entries) {
        const QByteArray name = entry.path.toUtf8();
        if (name.size() > 0xFFFF)
            throw std::length_error("archive member name longer than 65,535 bytes");
        if (entry.payload.size() > kMax32 || out.size() > kMax32)
            throw std::length_error("archive larger than a ZIP without ZIP64 can hold");
        const std::uint32_t crc = crc32(entry.payload);
        const auto size = static_cast<std::uint32_t>(entry.payload.size());
        // Taken before the header is appended, because the central record must point at the start
        // of that header. The first member is at 0; the second is at 30 + name bytes + payload
        // bytes.
        const auto offset = static_cast<std::uint32_t>(out.size());

        put32(out, 0x04034B50U);
        put16(out, kVersion);
        put16(out, 0); // flags: the UTF-8 name bit stays clear
        put16(out, 0); // stored
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, crc);
        // Compressed and uncompressed size are equal because the data is stored as it is.
        put32(out, size);
        put32(out, size);
        put16(out, std::uint16_t(name.size()));
        put16(out, 0);
        out.append(name);
        out.append(entry.payload);

        put32(directory, 0x02014B50U);
        put16(directory, kVersion); // made by: MS-DOS host, version 2.0
        put16(directory, kVersion);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, kDosTime);
        put16(directory, kDosDate);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, std::uint16_t(name.size()));
        put16(directory, 0); // extra field
        put16(directory, 0); // comment
        put16(directory, 0); // disk number
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory.append(name);
    }

    // The check in the loop ran before each member was appended, so the last one can still push
    // the archive over the limit.
    if (out.size() > kMax32 || directory.size() > kMax32)
        throw std::length_error("archive larger than a ZIP without ZIP64 can hold");
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out.append(directory);
    put32(out, 0x06054B50U);
    put16(out, 0);
    put16(out, 0);
    // The count appears twice: members on this disk and members in total, the same for a
    // single-disk archive.
    put16(out, std::uint16_t(entries.size()));
    put16(out, std::uint16_t(entries.size()));
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

} // namespace Corvane
