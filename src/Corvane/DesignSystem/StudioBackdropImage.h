#pragma once

// A flat background under a radial gradient laid over it at an opacity,
// with an optional tint over both, composed once into one opaque image and
// drawn as an opaque texture. Drawn live, the gradient is a translucent
// layer the size of the window that the renderer blends again every frame,
// and a software rasteriser pays for every pixel of it; as an opaque image
// it is a plain copy, and what lies over it hides it outright.
//
// The gradient is smooth, so the image is made at half the device
// resolution and filtered up: a quarter of the memory, the same to the eye.
// It is made again when the size, the device pixel ratio or a colour
// changes, never per frame.

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QImage;

namespace Corvane {

class StudioBackdropImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged FINAL)
    // The gradient's colour at its centre and from its radius on.
    Q_PROPERTY(QColor centreColor READ centreColor WRITE setCentreColor NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor edgeColor READ edgeColor WRITE setEdgeColor NOTIFY appearanceChanged FINAL)
    // Its colour halfway out; unset (the default): none, centre to edge.
    Q_PROPERTY(QColor middleColor READ middleColor WRITE setMiddleColor NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(qreal gradientOpacity READ gradientOpacity WRITE setGradientOpacity NOTIFY appearanceChanged FINAL)
    // The gradient's centre, in the item's coordinates.
    Q_PROPERTY(qreal centreX READ centreX WRITE setCentreX NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(qreal centreY READ centreY WRITE setCentreY NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged FINAL)
    // Laid over the background and the gradient, as a translucent panel over
    // them would be; transparent for none.
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY appearanceChanged FINAL)

public:
    explicit StudioBackdropImage(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor centreColor() const { return m_centreColor; }
    void setCentreColor(const QColor &color);
    QColor edgeColor() const { return m_edgeColor; }
    void setEdgeColor(const QColor &color);
    QColor middleColor() const { return m_middleColor; }
    void setMiddleColor(const QColor &color);
    qreal gradientOpacity() const { return m_gradientOpacity; }
    void setGradientOpacity(qreal opacity);
    qreal centreX() const { return m_centreX; }
    void setCentreX(qreal x);
    qreal centreY() const { return m_centreY; }
    void setCentreY(qreal y);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);

    // The composed backdrop of an item `size` units large, with `scale`
    // image pixels to a unit; opaque.
    QImage compose(QSizeF size, qreal scale) const;

Q_SIGNALS:
    void appearanceChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    template<typename T>
    void assign(T &field, const T &value);

    QColor m_color = Qt::black;
    QColor m_centreColor = Qt::black;
    QColor m_edgeColor = Qt::black;
    QColor m_middleColor;
    qreal m_gradientOpacity = 1;
    qreal m_centreX = 0;
    qreal m_centreY = 0;
    qreal m_radius = 1;
    QColor m_tint = Qt::transparent;
    bool m_imageDirty = true;
};

} // namespace Corvane
