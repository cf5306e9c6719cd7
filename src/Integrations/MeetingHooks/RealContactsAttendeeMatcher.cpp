/*
 * Finds contacts by name in a folder of vCards. searchContacts() gathers the folder and limits and
 * moves to a worker, where searchNow() splits the query into words, lets the store test each card
 * with nameMatches() and converts the hits with match(). The query and the names pass through the
 * same words() function, so both are split and case-folded alike.
 */
#include "Integrations/MeetingHooks/RealContactsAttendeeMatcher.h"

#include "Platform/Contacts/ContactStoreError.h"
#include "Platform/Worker.h"

#include <QRegularExpression>

namespace Corvane {

namespace {

QStringList words(const QString &text)
{
    // The comma separates too: "Lindqvist, Marta" gives "lindqvist" and "marta".
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    QStringList out;
    for (const QString &word : text.split(separators, Qt::SkipEmptyParts))
        out.append(word.toCaseFolded());
    return out;
}

} // namespace

RealContactsAttendeeMatcher::RealContactsAttendeeMatcher(std::function<QString()> contactsFolder,
                                                         VdirContactStore::Limits limits)
    : m_folder(std::move(contactsFolder))
    , m_limits(limits)
    , m_log(Logger::make(QStringLiteral("ContactsAttendeeMatcher")))
{
}

bool RealContactsAttendeeMatcher::nameMatches(const VCard &card, const QStringList &queryWords)
{
    QStringList names = words(card.formattedName) + words(card.givenName) + words(card.familyName);
    for (const QString &extra : card.additionalNames + card.nicknames)
        names += words(extra);
    // Word order does not matter: "li mar" finds Marta Lindqvist, while "arta" does not, as it
    // begins no word. An empty queryWords matches every card.
    return std::all_of(queryWords.begin(), queryWords.end(), [&](const QString &q) {
        return std::any_of(names.begin(), names.end(), [&](const QString &n) { return n.startsWith(q); });
    });
}

ContactMatch RealContactsAttendeeMatcher::match(const StoredContact &contact)
{
    const VCard &card = contact.card;
    QString display = card.formattedName;
    // A card without a formatted name gets one from its parts in the order given, additional,
    // family.
    if (display.isEmpty()) {
        QStringList parts{card.givenName};
        parts += card.additionalNames;
        parts.append(card.familyName);
        // Drops empty parts, which would otherwise leave stray spaces: "Marta", "" and "Lindqvist"
        // become "Marta Lindqvist".
        parts.removeAll(QString());
        display = parts.join(QLatin1Char(' '));
    }
    if (display.isEmpty())
        display = card.givenName;
    return ContactMatch{contact.identifier, display, card.givenName,
                        card.organization.isEmpty() ? std::nullopt : std::optional<QString>(card.organization),
                        card.photo};
}

QList<ContactMatch> RealContactsAttendeeMatcher::searchNow(const QString &folder, const QString &query,
                                                           VdirContactStore::Limits limits, const Logger &log)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return {};
    const VdirContactStore store(folder, limits);
    // A missing folder is a normal state and gives an empty list; a read that fails is logged and
    // thrown on below.
    if (!store.isAvailable()) {
        log.info(u"searchContacts skipped \u2014 no readable contacts folder is configured.");
        return {};
    }
    const QStringList queryWords = words(trimmed);
    ContactSearchResult found;
    try {
        found = store.search([&](const VCard &card) { return nameMatches(card, queryWords); }, maxResults);
    } catch (const ContactStoreError &error) {
        log.error(u"unifiedContacts failed: %1", pub(error.message()));
        throw;
    }
    // The matches found so far are still returned when the search was cut short.
    if (found.incomplete)
        log.notice(u"searchContacts read only the first %1 contact files (%2 bytes): the folder holds more than one "
                   u"search reads",
                   pub(qint64(found.filesRead)), pub(found.bytesRead));
    QList<ContactMatch> out;
    for (const StoredContact &contact : std::as_const(found.matches))
        out.append(match(contact));
    return out;
}

QCoro::Task<QList<ContactMatch>> RealContactsAttendeeMatcher::searchContacts(QString query)
{
    // A blank query is answered without asking for the folder or using a worker.
    if (query.trimmed().isEmpty())
        co_return QList<ContactMatch>();
    // m_folder is called here, before the worker starts, and the rest is copied, so the search
    // itself does not touch this object.
    auto searching = runOnWorker(
        [folder = m_folder(), query, limits = m_limits, log = m_log] { return searchNow(folder, query, limits, log); });
    co_return co_await std::move(searching);
}

} // namespace Corvane
