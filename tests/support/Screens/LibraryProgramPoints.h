#pragma once

#include <QPoint>
#include <QString>

namespace Corvane::Testing {

// Where the library seed's cards stand in the main window (client
// coordinates, measured on the program's screenshots), and the meeting
// header's link.

// The library's second card (the meeting's "Room").
inline const QPoint kSecondCard(640, 170);
// The meeting header's Open Meeting link on its transcript's page, found
// where the page put it (ScreenProgram::markFirstFrames, clickOn).
inline const QString kOpenMeetingItem = QStringLiteral("openMeetingButton");

} // namespace Corvane::Testing
