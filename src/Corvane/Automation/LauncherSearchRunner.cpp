/*
 * Answers the launcher's D-Bus calls from the installed DesktopSearch. Match checks the query,
 * marks its call for a delayed reply and starts a coroutine, which awaits the search, scales the
 * scores and sends the matches itself. Run later receives one of those match identifiers and opens
 * it. The streaming operators define how matches and actions travel on the bus, and the
 * constructor registers their types, which has to happen before a reply carries them.
 */
#include "Corvane/Automation/LauncherSearchRunner.h"

#include "Corvane/Automation/AutomationLog.h"
#include "Platform/Logging/Logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>

#include <algorithm>

namespace Corvane {

namespace {

// Shorter queries would match nearly everything while the user types.
constexpr qsizetype shortestQuery = 2;

// Everything is taken by value because the coroutine can outlive the Match call that started it;
// the shared pointer keeps the search alive even if install() replaces it meanwhile.
QCoro::Task<void> replyWithMatches(QDBusConnection connection, QDBusMessage call,
                                   std::shared_ptr<DesktopSearch> search, QString query)
{
    QList<LauncherMatch> matches;
    try {
        auto finding = search->find({query});
        const std::vector<DesktopSearchResult> results = co_await std::move(finding);
        // Starts at 0 and stays there when no score is positive, in which case each match gets
        // relevance 0.5 and nothing is divided by zero. Otherwise scores 8 and 2 become 1.0 and
        // 0.25.
        double best = 0;
        for (const DesktopSearchResult &result : results)
            best = std::max(best, result.score);
        for (const DesktopSearchResult &result : results) {
            // Relevance 0…1, best first, as the launcher sorts.
            const double relevance = best > 0 ? std::clamp(result.score / best, 0.0, 1.0) : 0.5;
            matches.append({result.id, result.title, QStringLiteral("com.norrik.Corvane"),
                            LauncherSearchRunner::possibleMatch, relevance,
                            {{QStringLiteral("subtext"), result.passage},
                             {QStringLiteral("category"), QStringLiteral("Corvane transcripts")}}});
        }
    } catch (const std::exception &error) {
        desktopSearchLog().error(u"Search for the launcher failed: %1", pub(QString::fromUtf8(error.what())));
    }
    // Also reached after a caught failure, so the launcher's pending call still gets its answer;
    // when the search itself failed, the list is empty.
    desktopSearchLog().info(u"Launcher search found %1 transcript(s)", pub(matches.size()));
    connection.send(call.createReply(QVariant::fromValue(matches)));
}

} // namespace

// The order of the fields is the wire format (sssida{sv}); the reading operator below must follow
// the same order.
QDBusArgument &operator<<(QDBusArgument &argument, const LauncherMatch &match)
{
    argument.beginStructure();
    argument << match.id << match.text << match.iconName << match.type << match.relevance << match.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, LauncherMatch &match)
{
    argument.beginStructure();
    argument >> match.id >> match.text >> match.iconName >> match.type >> match.relevance >> match.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const LauncherAction &action)
{
    argument.beginStructure();
    argument << action.id << action.text << action.iconName;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, LauncherAction &action)
{
    argument.beginStructure();
    argument >> action.id >> action.text >> action.iconName;
    argument.endStructure();
    return argument;
}

LauncherSearchRunner::LauncherSearchRunner(QObject *parent)
    : QObject(parent)
{
    qDBusRegisterMetaType<LauncherMatch>();
    qDBusRegisterMetaType<QList<LauncherMatch>>();
    qDBusRegisterMetaType<LauncherAction>();
    qDBusRegisterMetaType<QList<LauncherAction>>();
}

LauncherSearchRunner::~LauncherSearchRunner() = default;

bool LauncherSearchRunner::registerOn(QDBusConnection bus)
{
    if (!bus.isConnected())
        return false;
    // Exports the public slots, so a new public slot here would become callable on the bus too.
    return bus.registerObject(QString::fromLatin1(objectPath), QString::fromLatin1(interfaceName), this,
                              QDBusConnection::ExportAllSlots);
}

void LauncherSearchRunner::install(std::shared_ptr<DesktopSearch> search)
{
    m_search = std::move(search);
}

QList<LauncherAction> LauncherSearchRunner::Actions()
{
    return {};
}

QList<LauncherMatch> LauncherSearchRunner::Match(const QString &query)
{
    // The length is taken from the words as DesktopSearch::query joins them, while the search gets
    // the text as typed. A call from outside D-Bus has no message to answer and ends here.
    if (!m_search || !calledFromDBus() || DesktopSearch::query({query}).size() < shortestQuery)
        return {};
    // Must be set before returning, or Qt would send the empty list below as the reply and the
    // coroutine's answer would come second.
    setDelayedReply(true);
    replyWithMatches(connection(), message(), m_search, query);
    return {};
}

void LauncherSearchRunner::Run(const QString &matchId, const QString &)
{
    // The same error is logged when no search is installed yet. The action is ignored, as
    // Actions() offers none.
    if (!m_search || !m_search->open(matchId))
        desktopSearchLog().error(u"The launcher asked to open %1, which the library does not have", pub(matchId));
}

} // namespace Corvane

#include "moc_LauncherSearchRunner.cpp"
