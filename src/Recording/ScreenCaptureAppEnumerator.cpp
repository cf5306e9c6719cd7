/*
 * Turns the sound server's client list into a sorted list of applications and answers questions
 * about a single one from /proc and its desktop entry. Listing goes through a static function that
 * takes the clients and the process id to leave out as arguments, so its rules do not depend on a
 * live server. The desktop entry is read from disk on each question and is not cached.
 */
#include "Recording/ScreenCaptureAppEnumerator.h"

#include "Platform/ApplicationIdentifier.h"
#include "Platform/Audio/PulseContext.h"
#include "Platform/Logging/Logger.h"

#include <QCollator>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <unordered_set>

namespace Corvane {

namespace {

const Logger &enumeratorLog()
{
    static const Logger log = Logger::make(QStringLiteral("ScreenCaptureAppEnumerator"));
    return log;
}

QString identifierOf(const PulseClient &client)
{
    return applicationIdentifier(client.applicationId, client.processBinary);
}

// The lines of an application's desktop entry; empty when it has none.
QList<QByteArray> desktopEntryOf(const ScreenCaptureApp &app)
{
    const QString path =
        QStandardPaths::locate(QStandardPaths::ApplicationsLocation, app.bundleIdentifier + QStringLiteral(".desktop"));
    QFile file(path);
    // locate() gives an empty path when no entry matches. Callers see a missing and an unreadable
    // entry alike, as an empty list.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<QByteArray> lines;
    // Trimming removes the line ending, which the whole-line comparisons in
    // isOrdinaryApplication() rely on.
    while (!file.atEnd())
        lines << file.readLine().trimmed();
    return lines;
}

} // namespace

LiveScreenCaptureAppEnumerator::LiveScreenCaptureAppEnumerator(std::shared_ptr<PulseContext> context)
    : m_context(std::move(context))
{
}

std::vector<ScreenCaptureApp> LiveScreenCaptureAppEnumerator::applicationsFrom(const std::vector<PulseClient> &clients,
                                                                              qint64 ownProcessId)
{
    std::vector<ScreenCaptureApp> apps;
    std::unordered_set<QString> seen;
    for (const PulseClient &client : clients) {
        const QString id = identifierOf(client);
        const QString name = client.applicationName.trimmed();
        // The name is already trimmed, so one made only of spaces is dropped too. An ownProcessId
        // of 0 or less turns the own-process filter off instead of matching clients that report
        // such an id.
        if (id.isEmpty() || name.isEmpty() || (ownProcessId > 0 && client.processId == ownProcessId))
            continue;
        // Several instances of one application: the first reported wins.
        if (!seen.insert(id).second)
            continue;
        // One identifier fills both id and bundleIdentifier, which is why the sort and the
        // desktop-entry look-up can use the latter.
        apps.push_back({id, id, name, client.processId});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(apps.begin(), apps.end(), [&](const ScreenCaptureApp &a, const ScreenCaptureApp &b) {
        const int byName = collator.compare(a.applicationName, b.applicationName);
        if (byName != 0)
            return byName < 0;
        // Names such as "Player" and "player" compare equal above. std::sort does not keep the
        // order of equal elements, so the identifier, unique in this list, makes the result the
        // same each time.
        return a.bundleIdentifier < b.bundleIdentifier;
    });
    return apps;
}

bool LiveScreenCaptureAppEnumerator::isOrdinaryApplication(const ScreenCaptureApp &app) const
{
    // The process check comes first, so an application that has exited is turned down without
    // reading its desktop entry.
    if (app.processID <= 0 || !QFileInfo::exists(QStringLiteral("/proc/%1").arg(app.processID)))
        return false;
    const QList<QByteArray> entry = desktopEntryOf(app);
    return !entry.isEmpty() && !entry.contains("NoDisplay=true") && !entry.contains("Hidden=true");
}

QString LiveScreenCaptureAppEnumerator::iconName(const ScreenCaptureApp &app) const
{
    for (const QByteArray &line : desktopEntryOf(app)) {
        // The first matching line wins, and 5 is the length of "Icon=": "Icon=player" gives
        // "player".
        if (line.startsWith("Icon="))
            return QString::fromUtf8(line.mid(5)).trimmed();
    }
    return {};
}

QCoro::Task<std::vector<ScreenCaptureApp>> LiveScreenCaptureAppEnumerator::shareableApplications()
{
    const auto clients = m_context->clients();
    // No list at all is an error, while an empty list is a valid answer and gives an empty result.
    if (!clients) {
        const QString text = m_context->errorString();
        enumeratorLog().error(u"Listing the sound server's applications failed: %1", pub(text));
        throw ScreenCaptureAppEnumeratorError(ScreenCaptureAppEnumeratorErrorCode::shareableContentFailed, text,
                                              ErrorDomain::audio, ErrorKind::audioDeviceUnavailable);
    }
    co_return applicationsFrom(*clients, QCoreApplication::applicationPid());
}

} // namespace Corvane
