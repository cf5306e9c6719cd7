#pragma once

// Where the quick-dictate windows open on a screen's available area:
// centred horizontally, their top edge a third of the area's height below
// its top. No area (no screen): the origin.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace Corvane {

struct QuickDictatePlacement
{
    static QPoint editorOrigin(const QRect &available, const QSize &size)
    {
        if (!available.isValid())
            return {0, 0};
        return {available.x() + (available.width() - size.width()) / 2, available.y() + available.height() / 3};
    }
};

} // namespace Corvane
