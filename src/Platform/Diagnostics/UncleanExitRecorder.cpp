/*
 * Keeps a small JSON marker on disk while the program runs and turns one left behind into a
 * report. takePreviousRun() has to come before begin(), because begin() replaces the marker that
 * the report is built from. After that touch() rewrites the marker in full and end() deletes it,
 * so a marker found at the next start means that end() was not reached. The start time is held in
 * memory and repeated in each rewrite.
 */
#include "Platform/Diagnostics/UncleanExitRecorder.h"

#include "Platform/AppPaths.h"
#include "Platform/TextFormat.h"
#include "Platform/ValueCoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace Corvane {

namespace {

std::string isoText(const QDateTime &time)
{
    return iso8601(time).toStdString();
}

// Figures from a "Key:   123 kB" file (/proc/self/status, /proc/meminfo).
Json kibFigures(const QString &path, std::initializer_list<const char *> keys)
{
    Json figures = Json::object();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return figures;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const char *key : keys) {
        const QByteArray prefix = QByteArray(key) + ':';
        for (const QByteArray &line : lines) {
            if (!line.startsWith(prefix))
                continue;
            bool ok = false;
            // A line "VmRSS:   123 kB" becomes "VmRSSKiB": 123. A key that is missing or has no
            // number is left out of the object, not set to zero.
            const qint64 value = line.mid(prefix.size()).simplified().split(' ').value(0).toLongLong(&ok);
            if (ok)
                figures[std::string(key) + "KiB"] = value;
        }
    }
    return figures;
}

bool isAlive(qint64 pid)
{
    // A marker bearing our own process id was left by an earlier process whose id we were given,
    // so it does not count as a live run.
    if (pid <= 0 || pid == qint64(getpid()))
        return false;
    // Signal 0 delivers nothing and only tests whether the process can be signalled; one we may
    // not signal counts as not alive.
    if (kill(pid_t(pid), 0) != 0)
        return false;
    // Alive, but is it this program? A reused process id belongs to someone else.
    const QString theirs = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    const QString ours = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return !theirs.isEmpty() && theirs == ours;
}

} // namespace

UncleanExitRecorder::UncleanExitRecorder(QString markerPath)
    : m_markerPath(std::move(markerPath))
{
}

std::optional<UncleanExitRecorder::Payload> UncleanExitRecorder::takePreviousRun()
{
    QFile file(m_markerPath);
    if (!file.exists())
        return std::nullopt;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    file.close();

    // Read while the marker still exists, as it is the fallback for the end time further down.
    const QDateTime markerTime = QFileInfo(m_markerPath).lastModified().toUTC();
    // The marker is a few flat fields; anything bigger or deeper is not ours.
    const Json marker = [&bytes] {
        try {
            return parseJson(bytes, {.maxBytes = 64 * 1024, .maxDepth = 4});
        } catch (const DecodingError &) {
            return Json();
        }
    }();
    const bool readable = marker.is_object();
    // The marker of a live run stays in place, since that run still owns it.
    if (readable && marker.contains("pid") && marker["pid"].is_number_integer() && isAlive(marker["pid"].get<qint64>()))
        return std::nullopt;

    // Gives an empty string for a field that is absent or not a string, so a damaged marker still
    // produces a report.
    auto textField = [&](const char *key) -> QString {
        if (readable && marker.contains(key) && marker[key].is_string())
            return QString::fromStdString(marker[key].get<std::string>());
        return {};
    };
    // The end time is the marker's lastSeenAt, else the file's modification time, else now.
    QDateTime end = QDateTime::fromString(textField("lastSeenAt"), Qt::ISODate);
    if (!end.isValid())
        end = markerTime.isValid() ? markerTime : QDateTime::currentDateTimeUtc();
    end = end.toUTC();
    // Drops the fraction of a second, which a file's modification time may carry: 12:00:05.700
    // becomes 12:00:05.
    end.setTime(QTime(end.time().hour(), end.time().minute(), end.time().second()));

    Json report;
    report["kind"] = "uncleanExit";
    report["timeStampBegin"] = textField("startedAt").toStdString();
    report["timeStampEnd"] = isoText(end);
    report["pid"] = readable && marker.contains("pid") ? marker["pid"] : Json();
    report["applicationVersion"] = textField("applicationVersion").toStdString();
    report["processMemory"] = readable && marker.contains("processMemory") ? marker["processMemory"] : Json::object();
    report["systemMemoryAtNextStart"] = kibFigures(QStringLiteral("/proc/meminfo"), {"MemTotal", "MemAvailable"});
    report["lastLogLines"] = readable && marker.contains("lastLogLines") ? marker["lastLogLines"] : Json::array();
    if (!readable)
        report["markerUnreadable"] = true;

    // Removed so that the same run is not reported twice; from here the returned payload is the
    // only copy of the report.
    QFile::remove(m_markerPath);
    const std::string text = report.dump(2);
    return Payload{end, QByteArray(text.data(), qsizetype(text.size()))};
}

bool UncleanExitRecorder::begin()
{
    m_startedAt = QDateTime::currentDateTimeUtc();
    return writeMarker({});
}

bool UncleanExitRecorder::touch(const QStringList &lastLogLines)
{
    // Lets touch() work without a prior begin(), and start a new run after end() has cleared the
    // time.
    if (!m_startedAt.isValid())
        m_startedAt = QDateTime::currentDateTimeUtc();
    return writeMarker(lastLogLines);
}

void UncleanExitRecorder::end()
{
    QFile::remove(m_markerPath);
    m_startedAt = {};
}

bool UncleanExitRecorder::writeMarker(const QStringList &lastLogLines)
{
    Json marker;
    marker["pid"] = qint64(getpid());
    marker["startedAt"] = isoText(m_startedAt);
    marker["lastSeenAt"] = isoText(QDateTime::currentDateTimeUtc());
    marker["applicationVersion"] = QCoreApplication::applicationVersion().toStdString();
    marker["processMemory"] = kibFigures(QStringLiteral("/proc/self/status"), {"VmRSS", "VmHWM", "VmSize"});
    Json lines = Json::array();
    for (const QString &line : lastLogLines)
        lines.push_back(line.toStdString());
    marker["lastLogLines"] = std::move(lines);

    AppPaths::ensureDir(QFileInfo(m_markerPath).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a crash during the
    // write leaves the earlier marker whole. commit() also returns false when a write before it
    // failed.
    QSaveFile file(m_markerPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string text = marker.dump();
    file.write(text.data(), qint64(text.size()));
    return file.commit();
}

} // namespace Corvane
