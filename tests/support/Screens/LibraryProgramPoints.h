#pragma once

#include <QPoint>

namespace Corvane::Testing {

// Where the library seed's cards and the meeting header stand in the main
// window (client coordinates, measured on the program's screenshots).

// The library's second card (the meeting's "Room").
inline const QPoint kSecondCard(640, 170);
// The meeting header's Open Meeting link on its transcript's page.
inline const QPoint kHeaderOpenMeeting(896, 75);

} // namespace Corvane::Testing
