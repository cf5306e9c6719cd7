#pragma once

// Where the live dictation overlay opens on a screen's available area:
// centred horizontally; its top edge 24 px below the area's top, its bottom
// edge 24 px above the area's bottom, or centred vertically ("floating" and
// "nearTextField", which has no placement of its own). The position is read
// from "dictation.overlayPosition" each time the overlay opens (absent or
// unknown: the top). No area (no screen): the origin.

#include "Integrations/Hotkeys/DictationOverlayPosition.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Platform/UserDefaults.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace Corvane {

struct LiveDictationOverlayPlacement
{
    static constexpr int edgeGap = 24;

    static QPoint origin(const QRect &available, const QSize &size, DictationOverlayPosition position)
    {
        if (!available.isValid())
            return {0, 0};
        const int x = available.x() + (available.width() - size.width()) / 2;
        switch (position) {
        case DictationOverlayPosition::topOfScreen:
            return {x, available.y() + edgeGap};
        case DictationOverlayPosition::bottomOfScreen:
            return {x, available.y() + available.height() - size.height() - edgeGap};
        case DictationOverlayPosition::nearTextField:
        case DictationOverlayPosition::floating:
            break;
        }
        return {x, available.y() + (available.height() - size.height()) / 2};
    }

    static QPoint originFromSettings(const UserDefaults &defaults, const QRect &available, const QSize &size)
    {
        return origin(available, size, effectiveOverlayPosition(defaults.value(DictationSettings::overlayPosition)));
    }
};

} // namespace Corvane
