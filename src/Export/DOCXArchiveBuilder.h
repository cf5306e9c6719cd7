#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace Corvane {

// A minimal ZIP archive in memory: every member stored uncompressed, no data
// descriptors, extra fields, comments or ZIP64 records, and one fixed
// timestamp (1980-01-01 00:00:00), so equal input gives byte-identical output.
class DOCXArchiveBuilder
{
public:
    struct Entry
    {
        QString path;       // e.g. "word/document.xml", written as UTF-8
        QByteArray payload; // stored verbatim
    };

    // Members in list order. Input beyond the classic 32-bit format (a
    // member or archive of 4 GiB, a name over 65,535 bytes, more than 65,535
    // members) throws std::length_error rather than writing a broken archive.
    static QByteArray build(const QList<Entry> &entries);
    // CRC-32 (ISO-HDLC, as used by ZIP and zlib); 0 for empty input.
    static std::uint32_t crc32(const QByteArray &bytes);
};

} // namespace Corvane
