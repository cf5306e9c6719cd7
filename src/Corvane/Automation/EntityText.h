#pragma once

// Text helpers the automation entities share: the date shown for an untitled
// record (the user's locale, short date and time of day, local time) and a
// cut after a number of user-perceived characters, never inside one.

#include <QDateTime>
#include <QString>

namespace Corvane::EntityText {

QString formattedDate(const QDateTime &date);
// The first `count` grapheme clusters of `text` (all of it when shorter).
QString firstCharacters(const QString &text, int count);

} // namespace Corvane::EntityText
