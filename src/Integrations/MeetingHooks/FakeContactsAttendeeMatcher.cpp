/*
 * Answers contact searches from a list held in memory: the permission flag is checked first, then
 * the trimmed, lower-cased query is looked for in two names of each entry. The organization is not
 * searched, so "acme" finds none of the demo contacts.
 */
#include "Integrations/MeetingHooks/FakeContactsAttendeeMatcher.h"

namespace Corvane {

QList<ContactMatch> FakeContactsAttendeeMatcher::demoContacts()
{
    const QString acme = QStringLiteral("Acme Inc.");
    return {
        {QStringLiteral("FAKE-CONTACT-MARTA"), QStringLiteral("Marta Lindqvist"), QStringLiteral("Marta"), acme,
         std::nullopt},
        {QStringLiteral("FAKE-CONTACT-OWEN"), QStringLiteral("Owen Hartley"), QStringLiteral("Owen"), acme,
         std::nullopt},
        {QStringLiteral("FAKE-CONTACT-INES"), QStringLiteral(u"Ines Brandão"), QStringLiteral("Ines"), std::nullopt,
         std::nullopt},
    };
}

QCoro::Task<QList<ContactMatch>> FakeContactsAttendeeMatcher::searchContacts(QString query)
{
    QList<ContactMatch> out;
    if (!m_granted)
        co_return out;
    const QString needle = query.trimmed().toLower();
    // Every string contains the empty one, so without this check a blank query would return the
    // whole seed.
    if (needle.isEmpty())
        co_return out;
    for (const ContactMatch &contact : std::as_const(m_seed)) {
        // A match may lie inside a word: "art" finds both Marta and Owen Hartley.
        if (contact.displayName.toLower().contains(needle) || contact.givenName.toLower().contains(needle))
            out.append(contact);
    }
    co_return out;
}

} // namespace Corvane
