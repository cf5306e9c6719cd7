/*
 * Answers the shell's search calls from the installed DesktopSearch. The two result-set calls
 * share answerLater, which delays the D-Bus reply and starts a coroutine that awaits the search
 * and sends the identifiers. The shell then passes those identifiers back for names and passages
 * or to open one, and these calls are answered directly. Without an installed search the calls
 * return empty lists or do nothing.
 */
#include "Corvane/Automation/ShellSearchProvider.h"

#include "Corvane/Automation/AutomationLog.h"
#include "Platform/Logging/Logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>

namespace Corvane {

namespace {

// Arguments are copies because the slot has returned by the time the search finishes; connection
// and call are what the late reply is sent with.
QCoro::Task<void> replyWithResults(QDBusConnection connection, QDBusMessage call,
                                   std::shared_ptr<DesktopSearch> search, QStringList terms,
                                   std::optional<QStringList> within)
{
    QStringList identifiers;
    try {
        auto finding = search->find(terms);
        const std::vector<DesktopSearchResult> results = co_await std::move(finding);
        for (const DesktopSearchResult &result : results) {
            // A narrowed search still runs over the whole library and is filtered afterwards, so
            // the new ranking holds. An empty `within` lets nothing through, whereas an unset one
            // lets everything through.
            if (!within || within->contains(result.id))
                identifiers.append(result.id);
        }
    } catch (const std::exception &error) {
        // The shell shows no error of ours: nothing found.
        desktopSearchLog().error(u"Search for the shell failed: %1", pub(QString::fromUtf8(error.what())));
    }
    // Runs after a caught failure as well, so the shell is not left waiting for a reply.
    desktopSearchLog().info(u"Shell search found %1 transcript(s)", pub(identifiers.size()));
    connection.send(call.createReply(identifiers));
}

} // namespace

ShellSearchProvider::ShellSearchProvider(QObject *parent)
    : QObject(parent)
{
    // Qt D-Bus can only send this list type, the aa{sv} of GetResultMetas, once it is registered.
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

ShellSearchProvider::~ShellSearchProvider() = default;

bool ShellSearchProvider::registerOn(QDBusConnection bus)
{
    if (!bus.isConnected())
        return false;
    return bus.registerObject(QString::fromLatin1(objectPath), QString::fromLatin1(interfaceName), this,
                              QDBusConnection::ExportAllSlots);
}

void ShellSearchProvider::install(std::shared_ptr<DesktopSearch> search)
{
    m_search = std::move(search);
}

void ShellSearchProvider::answerLater(QStringList terms, std::optional<QStringList> within)
{
    // Returning without a delayed reply lets the slot's own empty list go out as the answer.
    if (!m_search || !calledFromDBus())
        return;
    setDelayedReply(true);
    // connection() and message() are valid only during the D-Bus call, so they are read here and
    // handed over.
    replyWithResults(connection(), message(), m_search, std::move(terms), std::move(within));
}

QStringList ShellSearchProvider::GetInitialResultSet(const QStringList &terms)
{
    answerLater(terms, std::nullopt);
    return {};
}

QStringList ShellSearchProvider::GetSubsearchResultSet(const QStringList &previousResults, const QStringList &terms)
{
    answerLater(terms, previousResults);
    return {};
}

QList<QVariantMap> ShellSearchProvider::GetResultMetas(const QStringList &identifiers)
{
    QList<QVariantMap> metas;
    if (!m_search)
        return metas;
    // Identifiers the library no longer has are skipped, so the answer can be shorter than the
    // request.
    for (const DesktopSearchResult &result : m_search->describe(identifiers)) {
        metas.append({
            {QStringLiteral("id"), result.id},
            {QStringLiteral("name"), result.title},
            {QStringLiteral("description"), result.passage},
            {QStringLiteral("gicon"), QStringLiteral("com.norrik.Corvane")},
        });
    }
    return metas;
}

void ShellSearchProvider::ActivateResult(const QString &identifier, const QStringList &, uint)
{
    // Also logged when no search is installed, since the first test then decides.
    if (!m_search || !m_search->open(identifier))
        desktopSearchLog().error(u"The shell asked to open %1, which the library does not have", pub(identifier));
}

void ShellSearchProvider::LaunchSearch(const QStringList &terms, uint)
{
    if (m_search)
        m_search->showSearch(terms);
}

} // namespace Corvane

#include "moc_ShellSearchProvider.cpp"
