/*
 * Puts a length header before a record and takes such records off a receive buffer again. Both
 * directions apply the same cap, and an incomplete record leaves the buffer untouched, so a caller
 * can append bytes and try again.
 */
#include "Platform/HelperConnection/HelperRecordFraming.h"

#include "Platform/HelperConnection/HelperConnectionError.h"

#include <QtEndian>

namespace Corvane {

QByteArray HelperRecordFraming::frame(const QByteArray &record)
{
    // Compared in 64 bits before the size is narrowed to 32 for the header, so a huge record
    // cannot wrap round to a small length.
    if (quint64(record.size()) > kMaxRecordBytes)
        throw HelperConnectionError(HelperConnectionErrorCode::malformed,
                                    QStringLiteral("record of %1 bytes is over the limit").arg(record.size()));
    QByteArray framed(kHeaderBytes, Qt::Uninitialized);
    qToBigEndian(quint32(record.size()), framed.data());
    framed += record;
    return framed;
}

qsizetype HelperRecordFraming::announcedBytes(const QByteArray &buffer)
{
    Q_ASSERT(buffer.size() >= kHeaderBytes);
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > kMaxRecordBytes)
        throw HelperConnectionError(HelperConnectionErrorCode::malformed,
                                    QStringLiteral("peer announced a record of %1 bytes").arg(length));
    return qsizetype(length);
}

std::optional<QByteArray> HelperRecordFraming::takeRecord(QByteArray &buffer)
{
    if (buffer.size() < kHeaderBytes)
        return std::nullopt;
    const qsizetype length = announcedBytes(buffer);
    // With 10 bytes buffered and 8 announced, 10 - 4 = 6 is too few. An announced 0 passes and
    // yields an empty record, which differs from nothing.
    if (buffer.size() - kHeaderBytes < length)
        return std::nullopt;
    QByteArray record = buffer.mid(kHeaderBytes, length);
    buffer.remove(0, kHeaderBytes + length);
    return record;
}

} // namespace Corvane
