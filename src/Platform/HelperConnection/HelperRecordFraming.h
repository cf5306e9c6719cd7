#pragma once

// One record on a helper connection: a 4-byte big-endian length, then that
// many bytes (a UTF-8 JSON document). A length above kMaxRecordBytes is a
// broken peer, never a reason to allocate.

#include <QByteArray>

#include <optional>

namespace Corvane {

class HelperRecordFraming
{
public:
    static constexpr qsizetype kHeaderBytes = 4;
    // Commands' captured output travels in records; the helper caps what it
    // captures well below this.
    static constexpr quint32 kMaxRecordBytes = 64u * 1024u * 1024u;

    // The header and the bytes. Throws HelperConnectionError(malformed) for a
    // record above the cap.
    static QByteArray frame(const QByteArray &record);

    // Takes the first whole record off the front of `buffer`, or nothing when
    // it holds only part of one. Throws HelperConnectionError(malformed) when
    // the header announces more than the cap.
    static std::optional<QByteArray> takeRecord(QByteArray &buffer);

    // The length the header at the front of `buffer` announces (it must hold
    // a whole header). Throws HelperConnectionError(malformed) over the cap.
    static qsizetype announcedBytes(const QByteArray &buffer);
};

} // namespace Corvane
