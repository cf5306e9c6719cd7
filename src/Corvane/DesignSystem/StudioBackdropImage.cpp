/*
 * Paints a backdrop into an image and shows it through one texture node. Property setters, size
 * changes and window changes only set m_imageDirty and call update(); the scene graph then calls
 * updatePaintNode(), which composes the image again if the flag is set. compose() itself depends
 * on nothing but its arguments and the properties.
 */
#include "Corvane/DesignSystem/StudioBackdropImage.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>

namespace Corvane {

StudioBackdropImage::StudioBackdropImage(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph never calls updatePaintNode().
    setFlag(ItemHasContents);
}

template<typename T>
void StudioBackdropImage::assign(T &field, const T &value)
{
    // Compares the value after the setter's clamping: an opacity of 3 set over 1 arrives as 1, so
    // nothing is redrawn or signalled.
    if (field == value)
        return;
    field = value;
    m_imageDirty = true;
    update();
    Q_EMIT appearanceChanged();
}

void StudioBackdropImage::setColor(const QColor &color)
{
    assign(m_color, color);
}
void StudioBackdropImage::setCentreColor(const QColor &color)
{
    assign(m_centreColor, color);
}
void StudioBackdropImage::setEdgeColor(const QColor &color)
{
    assign(m_edgeColor, color);
}
void StudioBackdropImage::setMiddleColor(const QColor &color)
{
    assign(m_middleColor, color);
}
void StudioBackdropImage::setGradientOpacity(qreal opacity)
{
    assign(m_gradientOpacity, std::clamp(opacity, 0.0, 1.0));
}
void StudioBackdropImage::setCentreX(qreal x)
{
    assign(m_centreX, x);
}
void StudioBackdropImage::setCentreY(qreal y)
{
    assign(m_centreY, y);
}
void StudioBackdropImage::setRadius(qreal radius)
{
    assign(m_radius, std::max(radius, 1.0));
}
void StudioBackdropImage::setTint(const QColor &tint)
{
    assign(m_tint, tint);
}

QImage StudioBackdropImage::compose(QSizeF size, qreal scale) const
{
    // Rounds up so that the image covers the item: 101 units at scale 0.5 need 50.5 pixels and get
    // 51. At least one pixel a side keeps the image valid for the painter.
    const QSize pixels(std::max(1, int(std::ceil(size.width() * scale))),
                       std::max(1, int(std::ceil(size.height() * scale))));
    QImage image(pixels, QImage::Format_RGB32);
    QColor ground = m_color;
    ground.setAlpha(255); // under it is nothing to show through
    image.fill(ground);
    QPainter painter(&image);
    painter.scale(scale, scale);
    // The whole image in item units, a little more than the item: 51 pixels at scale 0.5 are 102
    // units, so the last partial pixel is painted too.
    const QRectF area(QPointF(0, 0), QSizeF(pixels) / scale);
    QRadialGradient gradient(QPointF(m_centreX, m_centreY), m_radius);
    gradient.setColorAt(0, m_centreColor);
    if (m_middleColor.isValid())
        gradient.setColorAt(0.5, m_middleColor);
    gradient.setColorAt(1, m_edgeColor);
    painter.setOpacity(m_gradientOpacity);
    painter.fillRect(area, gradient);
    if (m_tint.alpha() > 0) {
        // The gradient's opacity would otherwise weaken the tint as well.
        painter.setOpacity(1);
        painter.fillRect(area, m_tint);
    }
    return image;
}

QSGNode *StudioBackdropImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (width() <= 0 || height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    // Half the device resolution: a ratio of 2 composes one pixel to a unit, a ratio of 1 composes
    // half a pixel.
    const qreal scale = window()->effectiveDevicePixelRatio() / 2;
    if (!node) {
        node = window()->createImageNode();
        // The node frees its texture when it is deleted or given another, so the line that sets a
        // new texture needs no cleanup.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture, even when the image was composed before for a node since
        // deleted, as happens when the item shrinks to nothing.
        m_imageDirty = true;
    }
    if (m_imageDirty || !node->texture()) {
        // An image without alpha makes a texture the renderer counts as opaque.
        node->setTexture(window()->createTextureFromImage(compose(size(), scale)));
        m_imageDirty = false;
    }
    node->setRect(boundingRect());
    // The image may be a fraction of a pixel larger than the item.
    node->setSourceRect(QRectF(0, 0, width() * scale, height() * scale));
    return node;
}

void StudioBackdropImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move alone keeps the image, since the gradient's centre is in the item's own coordinates.
    if (newGeometry.size() != oldGeometry.size()) {
        m_imageDirty = true;
        update();
    }
}

void StudioBackdropImage::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // A texture belongs to the window that made it, and the pixel ratio sets the image's scale, so
    // either change calls for a new image.
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange) {
        m_imageDirty = true;
        update();
    }
}

} // namespace Corvane

#include "moc_StudioBackdropImage.cpp"
