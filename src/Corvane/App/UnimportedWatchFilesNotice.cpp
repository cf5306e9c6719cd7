/*
 * Turns the report of a spool drain into one notification and delivers it. Building the text is
 * kept apart from posting: the first is a plain function of the report, the second a coroutine
 * that logs the files and then posts if there is a centre. A report without unimported files ends
 * both early, with no log line and no notice.
 */
#include "Corvane/App/UnimportedWatchFilesNotice.h"

#include "Platform/CorvaneError.h"
#include "Platform/LocalPath.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Notifications/NotificationCenter.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace Corvane {

std::optional<NotificationRequest> UnimportedWatchFilesNotice::request(const SpoolDrainReport &report)
{
    const auto &files = report.unimported;
    if (files.isEmpty())
        return std::nullopt;
    NotificationRequest request;
    request.category = category;
    if (files.size() == 1)
        //% "A watched file could not be imported"
        request.summary = qtTrId("watchFolders.notice.unimported.one");
    else
        //% "%n watched file(s) could not be imported"
        request.summary = qtTrId("watchFolders.notice.unimported.many", int(files.size()));
    QStringList lines;
    // With seven files the loop names five and the line after it counts 7 - 5 = 2 more; with
    // exactly five that line is left out.
    for (qsizetype i = 0; i < std::min<qsizetype>(files.size(), listedFiles); ++i) {
        const auto &file = files.at(i);
        const QString name = QFileInfo(LocalPath::fromUrl(file.file)).fileName();
        lines.append(file.reason.isEmpty() ? name : name + QStringLiteral(": ") + file.reason);
    }
    if (files.size() > listedFiles)
        //% "and %n more"
        lines.append(qtTrId("watchFolders.notice.unimported.more", int(files.size() - listedFiles)));
    // One retried file is enough for this line, even one beyond those listed.
    if (std::ranges::any_of(files, &SpoolDrainReport::Unimported::retried))
        //% "Corvane tries again the next time it starts."
        lines.append(qtTrId("watchFolders.notice.unimported.retry"));
    request.body = lines.join(QLatin1Char('\n'));
    return request;
}

// Both arguments are taken by value, so the coroutine owns them while the posting is suspended.
QCoro::Task<void> UnimportedWatchFilesNotice::tell(std::shared_ptr<NotificationCenter> center, SpoolDrainReport report)
{
    const Logger log = Logger::make(QStringLiteral("WatchFolderIngest"));
    const auto notice = request(report);
    if (!notice)
        co_return;
    // Logged before the centre is looked at, so the log has every file even when there is no
    // centre or the notice cuts the list short.
    for (const auto &file : report.unimported)
        log.error(u"Watched file not imported (%1): %2",
                  pub(file.retried ? QStringLiteral("kept for the next start") : QStringLiteral("gone")),
                  priv(LocalPath::fromUrl(file.file)));
    if (!center)
        co_return;
    try {
        auto posting = center->post(*notice);
        co_await std::move(posting);
    } catch (const std::exception &error) {
        log.error(u"The notice about unimported watched files was not shown: %1", pub(errorDescription(error)));
    }
}

} // namespace Corvane
