#pragma once

#include "Platform/Contacts/StoredContact.h"

#include <QList>

namespace Corvane {

// The contacts one search of a folder kept, and how much of the folder it read.
struct ContactSearchResult
{
    QList<StoredContact> matches; // in folder order, photos decoded
    // The folder holds more than one search may read (VdirContactStore::Limits):
    // the files after that were not searched.
    bool incomplete = false;
    int filesRead = 0;
    qint64 bytesRead = 0;
};

} // namespace Corvane
