/*
 * Turns the marker left by an earlier run into a report file, then keeps a marker of its own fresh
 * from a timer until a clean end. Registering and unregistering set up and take down the log tail,
 * the recorder and the timer together, and m_registered guards both against running twice. Listing
 * reads the folder anew on each call and works without registration. Composing a mail builds on
 * the listing and takes its first entry, so it depends on the sort order there.
 */
#include "Diagnostics/RealDiagnosticsService.h"

#include "Platform/AppPaths.h"
#include "Platform/Diagnostics/LogTail.h"
#include "Platform/Logging/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace Corvane {

namespace {

const Logger &diagnosticsLog()
{
    static const Logger logger = Logger::make(QStringLiteral("Diagnostics"));
    return logger;
}

QString defaultDirectory()
{
    return AppPaths::appDataDir() + QStringLiteral("/diagnostics");
}

} // namespace

// The recorder's path is built from m_directory, so that member has to stay declared before
// m_recorder. The timer is only configured here; it starts with registration.
RealDiagnosticsService::RealDiagnosticsService(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_directory(QDir::cleanPath(folder.isEmpty() ? defaultDirectory() : folder))
    , m_recorder(m_directory + QStringLiteral("/.session.json"))
{
    m_heartbeat.setInterval(std::chrono::seconds(30));
    connect(&m_heartbeat, &QTimer::timeout, this, &RealDiagnosticsService::heartbeat);
}

RealDiagnosticsService::~RealDiagnosticsService()
{
    // Going away with the application is a clean end.
    if (m_registered) {
        m_recorder.end();
        LogTail::uninstall();
    }
}

void RealDiagnosticsService::ensureDirectoryExists()
{
    // True for a plain file of that name as well; listReports() checks separately that it is a
    // folder.
    if (QFileInfo::exists(m_directory))
        return;
    if (!AppPaths::ensureDir(m_directory))
        diagnosticsLog().error(u"ensureDirectoryExists — createDirectory(%1) failed: %2", priv(m_directory),
                               pub(QStringLiteral("could not create the folder")));
}

QCoro::Task<void> RealDiagnosticsService::registerForReports()
{
    if (m_registered) {
        diagnosticsLog().debug(u"register() — already registered, skipping");
        co_return;
    }
    ensureDirectoryExists();
    // The earlier run's marker has to be taken before begin() starts this session's, since both
    // use the one marker path. Its report is written at once, before this session counts as
    // registered.
    if (std::optional<UncleanExitRecorder::Payload> previous = m_recorder.takePreviousRun())
        receivePayloads({*previous});
    LogTail::install();
    m_recorder.begin();
    m_heartbeat.start();
    m_registered = true;
    diagnosticsLog().info(u"register() — unclean-exit reports subscribed");
}

QCoro::Task<void> RealDiagnosticsService::unregisterForReports()
{
    if (!m_registered) {
        diagnosticsLog().debug(u"unregister() — not currently registered, skipping");
        co_return;
    }
    // The timer stops before the recorder ends, so that no later heartbeat touches a marker that
    // was just given up.
    m_heartbeat.stop();
    m_recorder.end();
    LogTail::uninstall();
    m_registered = false;
    diagnosticsLog().info(u"unregister() — unclean-exit reports unsubscribed");
}

void RealDiagnosticsService::heartbeat()
{
    if (m_registered)
        m_recorder.touch(LogTail::lines());
}

void RealDiagnosticsService::receivePayloads(const std::vector<UncleanExitRecorder::Payload> &payloads)
{
    ensureDirectoryExists();
    for (const auto &payload : payloads) {
        const QString name = DiagnosticReport::fileNameFor(payload.timeStampEnd);
        const QString path = m_directory + QLatin1Char('/') + name;
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
        // leaves an existing report of that name as it was. A short write counts as a failure too.
        QSaveFile file(path);
        const bool written = file.open(QIODevice::WriteOnly) && file.write(payload.json) == payload.json.size()
            && file.commit();
        if (!written) {
            diagnosticsLog().error(u"didReceive — write to %1 failed: %2", priv(path), pub(file.errorString()));
            continue;
        }
        diagnosticsLog().info(u"didReceive — wrote diagnostic payload to %1 (%2 bytes)", priv(name),
                              pub(qint64(payload.json.size())));
    }
}

QCoro::Task<QList<DiagnosticReport>> RealDiagnosticsService::listReports()
{
    QList<DiagnosticReport> reports;
    const QFileInfo folder(m_directory);
    if (!folder.exists())
        co_return reports;
    if (!folder.isDir() || !folder.isReadable()) {
        diagnosticsLog().error(u"listReports — contentsOfDirectory threw: %1",
                               pub(QStringLiteral("the folder cannot be read")));
        co_return reports;
    }
    const QFileInfoList entries =
        QDir(m_directory).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // The leading dot rules out the session marker, which also ends in ".json". The suffix is
        // compared with case, so "x.JSON" is skipped.
        if (entry.fileName().startsWith(QLatin1Char('.')) || entry.suffix() != QLatin1String("json"))
            continue;
        const QString stem = entry.completeBaseName();
        const std::optional<QDateTime> created = DiagnosticReport::parseStem(stem);
        if (!created) {
            diagnosticsLog().debug(u"listReports — un-parseable filename %1, skipping", priv(stem));
            continue;
        }
        // Folders with a fitting name are listed too, with size 0.
        reports.append({stem, *created, entry.absoluteFilePath(), entry.isFile() ? entry.size() : 0});
    }
    // Newest first, which composeMailto() relies on. Reports with equal times keep the name order
    // of the folder listing.
    std::stable_sort(reports.begin(), reports.end(),
                     [](const DiagnosticReport &a, const DiagnosticReport &b) { return a.createdAt > b.createdAt; });
    co_return reports;
}

QCoro::Task<std::optional<QUrl>> RealDiagnosticsService::composeMailto(QString recipient)
{
    auto listing = listReports();
    const QList<DiagnosticReport> reports = co_await std::move(listing);
    if (reports.isEmpty())
        co_return std::nullopt;
    const DiagnosticReport &newest = reports.first();

    QString payload;
    QFile file(newest.filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        diagnosticsLog().error(u"composeMailto — read of %1 failed: %2", priv(newest.filePath),
                               pub(file.errorString()));
        // A failed read still yields a mail; the body then names the file in place of its content.
        // The same goes for content that is not UTF-8.
        payload = QStringLiteral("(payload read failed — see ") + newest.filePath + QLatin1Char(')');
    } else {
        const QByteArray bytes = file.readAll();
        // Stateless makes a character cut off at the end of the data count as an error instead of
        // being kept for a next call. The decoding itself runs on the conversion to QString, so
        // hasError() means something only after that.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        QString text = decoder(bytes);
        payload = decoder.hasError() ? QStringLiteral("(non-UTF8 payload — see ") + newest.filePath + QLatin1Char(')')
                                     : std::move(text);
    }
    co_return mailtoLink(recipient, newest, payload);
}

} // namespace Corvane

#include "moc_RealDiagnosticsService.cpp"
