#pragma once

#include "Platform/Store/PersistentIdentifier.h"

#include <QString>

namespace Corvane {

// A stored object's row as the logs name it.
inline QString rowIdText(const PersistentIdentifier &id)
{
    return QString::number(id.rowId);
}

} // namespace Corvane
