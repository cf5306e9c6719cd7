#include "Integrations/MeetingHooks/RealContactsAttendeeMatcher.h"

#include "Platform/Contacts/ContactStoreError.h"
#include "Platform/Contacts/VdirContactStore.h"

#include <QRegularExpression>

namespace Corvane {

namespace {

QStringList words(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    QStringList out;
    for (const QString &word : text.split(separators, Qt::SkipEmptyParts))
        out.append(word.toCaseFolded());
    return out;
}

} // namespace

RealContactsAttendeeMatcher::RealContactsAttendeeMatcher(std::function<QString()> contactsFolder)
    : m_folder(std::move(contactsFolder))
    , m_log(Logger::make(QStringLiteral("ContactsAttendeeMatcher")))
{
}

bool RealContactsAttendeeMatcher::nameMatches(const StoredContact &contact, const QStringList &queryWords)
{
    const VCard &card = contact.card;
    QStringList names = words(card.formattedName) + words(card.givenName) + words(card.familyName);
    for (const QString &extra : card.additionalNames + card.nicknames)
        names += words(extra);
    return std::all_of(queryWords.begin(), queryWords.end(), [&](const QString &q) {
        return std::any_of(names.begin(), names.end(), [&](const QString &n) { return n.startsWith(q); });
    });
}

ContactMatch RealContactsAttendeeMatcher::match(const StoredContact &contact)
{
    const VCard &card = contact.card;
    QString display = card.formattedName;
    if (display.isEmpty()) {
        QStringList parts{card.givenName};
        parts += card.additionalNames;
        parts.append(card.familyName);
        parts.removeAll(QString());
        display = parts.join(QLatin1Char(' '));
    }
    if (display.isEmpty())
        display = card.givenName;
    return ContactMatch{contact.identifier, display, card.givenName,
                        card.organization.isEmpty() ? std::nullopt : std::optional<QString>(card.organization),
                        card.photo};
}

QList<ContactMatch> RealContactsAttendeeMatcher::searchNow(const QString &query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return {};
    const VdirContactStore store(m_folder());
    if (!store.isAvailable()) {
        m_log.info(u"searchContacts skipped \u2014 no readable contacts folder is configured.");
        return {};
    }
    QList<StoredContact> contacts;
    try {
        contacts = store.contacts();
    } catch (const ContactStoreError &error) {
        m_log.error(u"unifiedContacts failed: %1", pub(error.message()));
        throw;
    }
    const QStringList queryWords = words(trimmed);
    QList<ContactMatch> out;
    for (const StoredContact &contact : std::as_const(contacts)) {
        if (!nameMatches(contact, queryWords))
            continue;
        out.append(match(contact));
        if (out.size() == maxResults)
            break;
    }
    return out;
}

QCoro::Task<QList<ContactMatch>> RealContactsAttendeeMatcher::searchContacts(QString query)
{
    co_return searchNow(query);
}

} // namespace Corvane
