#pragma once

#include "Platform/Contacts/VCard.h"

#include <QString>

namespace Corvane {

// One contact of a folder, with the identifier it is known by.
struct StoredContact
{
    QString identifier; // the card's UID, else the file's name without ".vcf"
    VCard card;
};

} // namespace Corvane
