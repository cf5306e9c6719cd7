#pragma once

// Reads vCard 2.1/3.0/4.0 text: folded lines, property groups ("item1.ORG"),
// parameters, backslash escapes and the structured N and ORG values. Only
// the naming properties are kept (see VCard); photos are taken only when
// they are inline, never fetched. Cards without BEGIN/END pairs and lines
// that do not parse are skipped. Never throws.

#include "Platform/Contacts/VCard.h"

#include <QList>

namespace Corvane::VCardReader {

// Photos are decoded at once, or left as their base64 text for a reader that
// decodes only the cards it keeps (a search decodes its matches, not the book).
enum class Photos { decoded, encoded };

QList<VCard> parse(const QByteArray &text, Photos photos = Photos::decoded);

// Decodes a card's encoded photo into `photo` (nothing to do without one).
void decodePhoto(VCard &card);

} // namespace Corvane::VCardReader
