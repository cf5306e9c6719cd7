#pragma once

// The text form, kept in the settings, of the meeting a window has open: its
// store identity as JSON ({"storeIdentifier": …, "entityName": …, "rowId": …}).
// decode() never throws: an empty text is none without a word; anything that
// is not such a document (or names a temporary record) is none with one
// debug line under "MeetingOpenStorage". Whether the record still exists is
// the reader's business.

#include "Platform/Store/PersistentIdentifier.h"

#include <QString>

#include <optional>

namespace Corvane {

class MeetingOpenStorage
{
public:
    static std::optional<PersistentIdentifier> decode(const QString &text);
    static QString encode(const PersistentIdentifier &identifier);
};

} // namespace Corvane
