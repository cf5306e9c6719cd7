#pragma once

// Contacts from the vdir folder that `contactsFolder` names (read afresh at
// every search). Access means: a folder is configured and readable. A contact
// matches when every word of the query begins one of its name words (formatted
// name, given, family and additional names, nicknames), ignoring case; the
// first 20 matches in the folder's order are returned. The organisation is not
// searched.

#include "Integrations/MeetingHooks/ContactsAttendeeMatcher.h"
#include "Platform/Logging/Logger.h"

#include <functional>

namespace Corvane {

struct StoredContact;

class RealContactsAttendeeMatcher final : public ContactsAttendeeMatcher
{
public:
    static constexpr int maxResults = 20;

    explicit RealContactsAttendeeMatcher(std::function<QString()> contactsFolder);

    QCoro::Task<QList<ContactMatch>> searchContacts(QString query) override;
    QList<ContactMatch> searchNow(const QString &query);

    static bool nameMatches(const StoredContact &contact, const QStringList &queryWords);
    static ContactMatch match(const StoredContact &contact);

private:
    std::function<QString()> m_folder;
    Logger m_log;
};

} // namespace Corvane
