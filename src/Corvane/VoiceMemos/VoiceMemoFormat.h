#pragma once

// The clock texts and playback speeds of the voice-memo screens.

#include <QString>

#include <array>

namespace Corvane::VoiceMemoFormat {

// Seconds rounded down as every length of the app is written (durationText):
// "0:44" below an hour, "1:02:03" from an hour on (hours not capped);
// negative, infinite or NaN gives "0:00".
QString formatElapsed(double seconds);

inline constexpr std::array<double, 8> kPlaybackSpeeds{0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0};
// The nearest playback speed; a tie takes the slower one; non-finite gives 1.
double snapSpeed(double rate);

} // namespace Corvane::VoiceMemoFormat
