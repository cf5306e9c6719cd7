#pragma once

// Where a speaker's name can come from besides typing: the Contacts
// permission and the contacts search. Either may be missing; the name
// suggestions then offer no contacts.

#include <memory>

namespace Corvane {

class ContactsAttendeeMatcher;
class PermissionsService;

struct SpeakerNameSources
{
    PermissionsService *permissions = nullptr;
    std::shared_ptr<ContactsAttendeeMatcher> contacts{};

    bool offersContacts() const { return permissions && contacts; }
};

} // namespace Corvane
