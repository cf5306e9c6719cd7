#pragma once

// The colours and symbols new speakers get, shared with the speaker edit
// sheet. Index 0 is the microphone's pair, index 1 the system audio's;
// speakers of no known source take colours 2–7 and symbols 2–5 in turn.

#include <array>
#include <string_view>

namespace Corvane::SpeakerPalette {

inline constexpr std::array<std::string_view, 8> colors{"#4A90E2", "#F5A623", "#34C759", "#AF52DE",
                                                        "#FF3B30", "#5AC8FA", "#FFCC00", "#FF2D55"};
inline constexpr std::array<std::string_view, 6> avatarSymbols{
    "mic.fill",          "person.3.fill", "person.fill", "person.crop.circle.fill", "person.crop.square.fill",
    "person.wave.2.fill"};

} // namespace Corvane::SpeakerPalette
