#include "Recording/Meetings/RealMeetingWindowTitleReader.h"

#include "Platform/Workspace/WorkspaceError.h"
#include "Platform/Workspace/X11Connection.h"
#include "Recording/Meetings/MeetingProcessDetector.h"

namespace Corvane {

RealMeetingWindowTitleReader::RealMeetingWindowTitleReader(bool onScreenWindowsOnly, QString display,
                                                           ProcessTable processes)
    : m_onScreenOnly(onScreenWindowsOnly)
    , m_display(std::move(display))
    , m_processes(std::move(processes))
    , m_log(Logger::make(QStringLiteral("MeetingWindowTitleReader")))
{
}

RealMeetingWindowTitleReader::~RealMeetingWindowTitleReader() = default;

X11Connection *RealMeetingWindowTitleReader::connection()
{
    if (m_connection && !m_connection->isConnected())
        m_connection.reset();
    if (!m_connection) {
        try {
            m_connection = X11Connection::open(m_display);
            m_lastFailure.clear();
        } catch (const WorkspaceError &error) {
            m_lastFailure = error.message();
        }
    }
    return m_connection.get();
}

std::optional<QString> RealMeetingWindowTitleReader::unavailableReason()
{
    if (connection())
        return std::nullopt;
    return m_lastFailure;
}

QStringList RealMeetingWindowTitleReader::titlesNow(const QString &bundleID)
{
    QStringList titles;
    X11Connection *x = connection();
    if (!x) {
        m_log.debug(u"readTitles(forBundleID: %1) \u2014 no display (%2); returning [].", pub(bundleID),
                    pub(m_lastFailure));
        return titles;
    }
    QHash<std::int64_t, std::optional<QString>> byProcess;
    for (const WorkspaceWindow &window : x->clientWindows()) {
        if (window.title.isEmpty() || (m_onScreenOnly && !window.onScreen))
            continue;
        std::optional<QString> owner = MeetingProcessDetector::bundleIDFor(window);
        if (!owner && window.processId > 0) {
            auto it = byProcess.find(window.processId);
            if (it == byProcess.end()) {
                const std::optional<RunningProcess> process = m_processes.process(window.processId);
                it = byProcess.insert(window.processId,
                                      process ? MeetingProcessDetector::bundleIDFor(*process) : std::nullopt);
            }
            owner = *it;
        }
        if (owner == bundleID)
            titles.append(window.title);
    }
    return titles;
}

QCoro::Task<QStringList> RealMeetingWindowTitleReader::readTitles(const QString &bundleID)
{
    co_return titlesNow(bundleID);
}

} // namespace Corvane
