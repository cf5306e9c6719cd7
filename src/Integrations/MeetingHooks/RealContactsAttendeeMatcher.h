#pragma once

// Contacts from the vdir folder that `contactsFolder` names (read afresh at
// every search). Access means: a folder is configured and readable. A contact
// matches when every word of the query begins one of its name words (formatted
// name, given, family and additional names, nicknames), ignoring case; the
// first 20 matches in the folder's order are returned. The organisation is not
// searched.
//
// A search reads the folder on a worker thread, file by file, within the
// store's limits for one read (a book larger than that is searched in part,
// and the log says so), stops at the 20th match and decodes only the matches'
// photos.

#include "Integrations/MeetingHooks/ContactsAttendeeMatcher.h"
#include "Platform/Contacts/VdirContactStore.h"
#include "Platform/Logging/Logger.h"

#include <functional>

namespace Corvane {

struct StoredContact;
struct VCard;

class RealContactsAttendeeMatcher final : public ContactsAttendeeMatcher
{
public:
    static constexpr int maxResults = 20;

    explicit RealContactsAttendeeMatcher(std::function<QString()> contactsFolder, VdirContactStore::Limits limits = {});

    QCoro::Task<QList<ContactMatch>> searchContacts(QString query) override;
    // The search itself, blocking (searchContacts runs it on a worker thread).
    static QList<ContactMatch> searchNow(const QString &folder, const QString &query, VdirContactStore::Limits limits,
                                         const Logger &log);

    static bool nameMatches(const VCard &card, const QStringList &queryWords);
    static ContactMatch match(const StoredContact &contact);

private:
    std::function<QString()> m_folder;
    VdirContactStore::Limits m_limits;
    Logger m_log;
};

} // namespace Corvane
