#pragma once

#include <QPoint>

namespace Corvane::Testing {

// Where the transcript page's controls stand in the main window (client
// coordinates, 1280×840 on the 1920×1080 test display, the options inspector
// open; negative x counts from the right edge, negative y from the bottom),
// measured from the program's screenshots. Every program test that works on
// the transcript page clicks these, so a change to the page's layout moves
// them in one place.

// The toolbar's Export menu button.
inline const QPoint kTranscriptExportButton{-352, 28};
// The playback bar's play button, at the bottom of the body column.
inline const QPoint kTranscriptPlayButton{271, -25};

// The tab strip's segments share its 480-point track (2 points inset)
// equally, centred in the body column beside the inspector. The reading
// seed offers five tabs; with a stored video, six.
enum class TranscriptTabSegment { transcript, highlights, actionItems, chat, translation, video };

constexpr QPoint transcriptTab(TranscriptTabSegment tab, int tabCount)
{
    constexpr double trackLeft = 377 + 2;
    constexpr double trackWidth = 480 - 4;
    const double segment = trackWidth / tabCount;
    return {static_cast<int>(trackLeft + segment * (static_cast<int>(tab) + 0.5)), 73};
}

// The selected tab's content lies between the strip's divider and the
// playback bar's divider. A point in it is given from the content's top
// (y >= 0) or from its bottom (y < 0, so footers stay put above the bar).
inline constexpr int kTabContentTop = 97;
inline constexpr int kPlaybackBarHeight = 51;

constexpr QPoint inTabContent(QPoint at)
{
    return {at.x(), at.y() >= 0 ? kTabContentTop + at.y() : at.y() - kPlaybackBarHeight};
}

} // namespace Corvane::Testing
