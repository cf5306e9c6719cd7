#pragma once

// Draws a layered drop shadow of a rounded rectangle: one blurred, offset
// copy of the shape per pass (colour with its opacity, blur radius, x and y
// offset), later passes first so the first pass lies nearest the shape. The
// shape is the item's rectangle inset by `extent` (the room the blur and the
// offsets need on every side); place the item so that the inset rectangle
// covers the shadowed item (StudioShadowed does). Qt Quick 6.4 has no shadow
// effect of its own; the blur is three box blurs, close to a Gaussian with
// sigma = radius / 2.

#include <QImage>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class StudioShadowLayer : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // Objects (or maps) with color, radius, x and y, as StudioShadow's lists.
    Q_PROPERTY(QVariantList passes READ passes WRITE setPasses NOTIFY passesChanged FINAL)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged FINAL)
    Q_PROPERTY(qreal extent READ extent NOTIFY passesChanged FINAL)

public:
    explicit StudioShadowLayer(QQuickItem *parent = nullptr);

    QVariantList passes() const { return m_passes; }
    void setPasses(const QVariantList &passes);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    qreal extent() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void passesChanged();
    void cornerRadiusChanged();

private:
    QVariantList m_passes;
    qreal m_cornerRadius = 0;
};

} // namespace Corvane
