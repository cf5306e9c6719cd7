#pragma once

#include <QPoint>

namespace Corvane::Testing {

// Where the queue's Transcribe buttons stand in the main window (client
// coordinates, 1920×1080): the first pending row's, and the second row's
// once an error banner stands above the rows. Every program test that
// transcribes through the queue clicks these, so a change to the queue's
// layout moves them in one place.
inline const QPoint kQueueFirstTranscribe{881, 149};
inline const QPoint kQueueSecondTranscribeBelowBanner{881, 250};

} // namespace Corvane::Testing
