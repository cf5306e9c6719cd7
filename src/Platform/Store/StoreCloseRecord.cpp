#include "Platform/Store/StoreCloseRecord.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QThread>
#include <QtEndian>

#include <sys/stat.h>

namespace Corvane {

namespace {

constexpr int kFormat = 1;

std::optional<struct stat> statusOf(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

qint64 modifiedNs(const struct stat &status)
{
    return qint64(status.st_mtim.tv_sec) * 1'000'000'000 + qint64(status.st_mtim.tv_nsec);
}

bool hasLogBeside(const QString &storePath)
{
    return QFile::exists(storePath + QStringLiteral("-wal"));
}

// SQLite's header, current (its page count written by the last change) and
// counting exactly the pages the file holds: a file cut short or grown by
// something else fails.
bool headerCountsTheFile(const QString &storePath, qint64 size)
{
    QFile file(storePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3", 16)))
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    const quint32 rawPageSize = qFromBigEndian<quint16>(bytes + 16);
    const qint64 pageSize = rawPageSize == 1 ? 65536 : qint64(rawPageSize);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return false;
    const bool pageCountIsCurrent = qFromBigEndian<quint32>(bytes + 24) == qFromBigEndian<quint32>(bytes + 92);
    const qint64 pageCount = qFromBigEndian<quint32>(bytes + 28);
    return pageCountIsCurrent && pageCount > 0 && pageCount * pageSize == size;
}

} // namespace

QString StoreCloseRecord::pathFor(const QString &storePath)
{
    return storePath + QStringLiteral(".closed");
}

std::optional<StoreCloseRecord> StoreCloseRecord::read(const QString &storePath)
{
    QFile file(pathFor(storePath));
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4096)
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    if (object.value(QLatin1String("format")).toInt() != kFormat)
        return std::nullopt;
    StoreCloseRecord record;
    bool ok = true;
    const auto number = [&](const char *key) {
        bool read = false;
        const qint64 value = object.value(QLatin1String(key)).toString().toLongLong(&read);
        ok = ok && read;
        return value;
    };
    record.m_device = quint64(number("device"));
    record.m_inode = quint64(number("inode"));
    record.m_size = number("size");
    record.m_modifiedNs = number("modifiedNs");
    record.m_lastFullCheck =
        QDateTime::fromString(object.value(QLatin1String("lastFullCheck")).toString(), Qt::ISODateWithMs);
    if (!ok || !record.m_lastFullCheck.isValid())
        return std::nullopt;
    return record;
}

bool StoreCloseRecord::write(const QString &storePath, const QDateTime &lastFullCheck)
{
    remove(storePath);
    const auto status = statusOf(storePath);
    if (!status || hasLogBeside(storePath) || !lastFullCheck.isValid())
        return false;
    QJsonObject object;
    object.insert(QLatin1String("format"), kFormat);
    // As text: JSON numbers are doubles, which do not hold every inode or
    // nanosecond time.
    object.insert(QLatin1String("device"), QString::number(quint64(status->st_dev)));
    object.insert(QLatin1String("inode"), QString::number(quint64(status->st_ino)));
    object.insert(QLatin1String("size"), QString::number(qint64(status->st_size)));
    object.insert(QLatin1String("modifiedNs"), QString::number(modifiedNs(*status)));
    object.insert(QLatin1String("lastFullCheck"), lastFullCheck.toUTC().toString(Qt::ISODateWithMs));
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);

    // File times come from a clock that moves in ticks of a few milliseconds
    // (whole seconds on some file systems). Until the record itself is newer
    // than the file, a write to the file in the same tick would leave its
    // time as recorded; a short wait usually ends that, and a file system
    // whose tick is longer gets no record (its next open checks in full).
    const QString path = pathFor(storePath);
    for (int attempt = 0; attempt < 20; ++attempt) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (file.write(text) != text.size() || !file.commit())
            return false;
        const auto written = statusOf(path);
        if (written && modifiedNs(*written) > modifiedNs(*status))
            return true;
        QThread::msleep(2);
    }
    remove(storePath);
    return false;
}

void StoreCloseRecord::remove(const QString &storePath)
{
    QFile::remove(pathFor(storePath));
}

bool StoreCloseRecord::matches(const QString &storePath) const
{
    const auto status = statusOf(storePath);
    const auto recorded = statusOf(pathFor(storePath));
    return status && recorded && quint64(status->st_dev) == m_device && quint64(status->st_ino) == m_inode
        && qint64(status->st_size) == m_size && modifiedNs(*status) == m_modifiedNs
        && modifiedNs(*recorded) > m_modifiedNs && !hasLogBeside(storePath)
        && headerCountsTheFile(storePath, m_size);
}

} // namespace Corvane
