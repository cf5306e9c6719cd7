#pragma once

#include "Integrations/MeetingHooks/ContactsAttendeeMatcher.h"

namespace Corvane {

// Searches a fixed seed: entries whose display or given name contains the
// trimmed query, ignoring case, in seed order; nothing without permission.
class FakeContactsAttendeeMatcher final : public ContactsAttendeeMatcher
{
public:
    FakeContactsAttendeeMatcher(QList<ContactMatch> seed, bool permissionGranted)
        : m_seed(std::move(seed))
        , m_granted(permissionGranted)
    {
    }

    static QList<ContactMatch> demoContacts();

    QCoro::Task<QList<ContactMatch>> searchContacts(QString query) override;

private:
    QList<ContactMatch> m_seed;
    bool m_granted;
};

} // namespace Corvane
