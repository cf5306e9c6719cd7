#pragma once

// The bars of a decorative waveform, generated from a seed so that the same
// seed always draws the same waveform without any audio. Bars leave a gap of
// exactly 1 between neighbours and fill the width; an envelope makes the
// middle bars the tallest and brightest; no bar is lower than 2.
//
// Inputs are clamped so that every bar is wider than 0: a negative count is
// no bars, and a count above the width is cut to the width (at most one bar
// per point, each then 1/n wide at least).

#include <QRectF>

#include <vector>

namespace Corvane {

struct StudioWaveformBar
{
    QRectF frame; // in the waveform's coordinates, origin top left
    double opacity = 0;

    bool operator==(const StudioWaveformBar &) const = default;
};

std::vector<StudioWaveformBar> studioWaveformBars(double width, double height, int bars, int seed, bool faded);

// The record panel's waveform tints its bars by their distance d from the
// middle (index / (count − 1), at least one step): the text colour for
// d < 0.05, the accent for d < 0.25, the deep accent beyond.
enum class StudioHeroBarTone { text, accent, accentDeep };
StudioHeroBarTone studioHeroBarTone(int index, int count);

} // namespace Corvane
