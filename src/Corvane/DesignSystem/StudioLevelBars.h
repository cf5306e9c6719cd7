#pragma once

// The bars of a level history (0…1 each, oldest first, newest at the right
// edge): `bars` slots one point apart, a bar per level centred vertically
// and at least 2 high, the slots without a level yet as faint stubs. The
// middle half in the accent, the outer parts in the deep accent, the newest
// four in the text colour; a faint centre line. Drawn in C++: the history
// moves many times a second while a recording runs, so the window draws the
// bars as smooth-edged rectangles of the scene graph (StudioSmoothRects);
// paint() draws the same rectangles with a painter, onto an image.

#include "Corvane/DesignSystem/StudioSmoothRects.h"
#include "Corvane/DesignSystem/StudioTintedBars.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class StudioLevelBars : public Corvane::StudioTintedBars
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList levels READ levels WRITE setLevels NOTIFY levelsChanged FINAL)

public:
    explicit StudioLevelBars(QQuickItem *parent = nullptr);

    // Numbers (a JavaScript array of a view's history reads as this).
    QVariantList levels() const;
    void setLevels(const QVariantList &levels);

    // What is drawn, in item coordinates, in drawing order: the bars, left
    // to right, then the centre line.
    QList<StudioColoredRect> pieces() const;

    void paint(QPainter *painter) override;

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

Q_SIGNALS:
    void levelsChanged();

private:
    QList<qreal> m_levels;
};

} // namespace Corvane
