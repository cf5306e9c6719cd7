#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

namespace Corvane::Testing {

// Where the transcript page's controls stand in the main window (client
// coordinates, 1280×840 on the 1920×1080 test display, the options inspector
// open; negative x counts from the right edge, negative y from the bottom),
// measured from the program's screenshots, or from an item's own place where
// the page's layout moves it. Every program test that works on the
// transcript page clicks these, so a change to the page's layout moves them
// in one place.

// The toolbar's Export menu button.
inline const QPoint kTranscriptExportButton{-352, 28};
// The playback bar's play button, at the bottom of the body column.
inline const QPoint kTranscriptPlayButton{271, -25};

// The tab strip's track, whose place (ScreenProgram::placeOf, marked with
// markFirstFrames before the start) the tabs and the tab content are found
// from: what shows above the strip (a meeting's header, the vault banner)
// moves it down.
inline const QString kTabStripTrack = QStringLiteral("tabStripTrack");

// The tab strip's segments share its track (2 points inset) equally. The
// reading seed offers five tabs; with a stored video, six.
enum class TranscriptTabSegment { transcript, highlights, actionItems, chat, translation, video };

inline QPoint transcriptTab(QRect track, TranscriptTabSegment tab, int tabCount)
{
    const double segment = (track.width() - 4) / double(tabCount);
    return {static_cast<int>(track.x() + 2 + segment * (static_cast<int>(tab) + 0.5)), track.center().y()};
}

// The selected tab's content lies between the strip's divider (10 points
// below the track) and the playback bar's divider. A point in it is given
// from the content's top (y >= 0) or from its bottom (y < 0, so footers stay
// put above the bar).
inline constexpr int kTabContentBelowTrack = 10;
inline constexpr int kPlaybackBarHeight = 51;

inline QPoint inTabContent(QRect track, QPoint at)
{
    const int contentTop = track.y() + track.height() + kTabContentBelowTrack;
    return {at.x(), at.y() >= 0 ? contentTop + at.y() : at.y() - kPlaybackBarHeight};
}

} // namespace Corvane::Testing
