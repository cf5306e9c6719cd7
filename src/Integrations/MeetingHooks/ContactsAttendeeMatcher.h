#pragma once

#include "Integrations/MeetingHooks/ContactMatch.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace Corvane {

// Finds the user's contacts whose names match a typed text. An empty (after
// trimming) query, or no access to the contacts, gives an empty list; a
// store that fails to read throws its error.
class ContactsAttendeeMatcher
{
public:
    virtual ~ContactsAttendeeMatcher() = default;
    virtual QCoro::Task<QList<ContactMatch>> searchContacts(QString query) = 0;
};

} // namespace Corvane
