/*
 * Renders stacked soft shadows in software. Each paint reads m_passes anew, draws the shifted
 * shape into an alpha mask per pass, blurs the mask and uses it to cut out a fill of the pass's
 * colour. extent() and paint() both go through readPasses(), so the margin kept and the shadows
 * drawn rest on the same set of passes.
 */
#include "Corvane/DesignSystem/StudioShadowLayer.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Corvane {

namespace {

struct Pass
{
    QColor color;
    qreal radius = 0;
    qreal x = 0;
    qreal y = 0;
};

QVariant field(const QVariant &pass, const char *name)
{
    // A pass may be a QObject or a map; a name it lacks gives an invalid QVariant, which reads as
    // 0 for the numbers and as an invalid colour.
    if (QObject *object = pass.value<QObject *>())
        return object->property(name);
    return pass.toMap().value(QString::fromLatin1(name));
}

std::vector<Pass> readPasses(const QVariantList &list)
{
    std::vector<Pass> result;
    for (const QVariant &item : list) {
        Pass pass;
        pass.color = field(item, "color").value<QColor>();
        pass.radius = std::max(0.0, field(item, "radius").toDouble());
        pass.x = field(item, "x").toDouble();
        pass.y = field(item, "y").toDouble();
        // A pass without a usable colour is dropped here, so it adds nothing to extent() either.
        if (pass.color.isValid())
            result.push_back(pass);
    }
    return result;
}

// One box blur of `radius` along rows (horizontal) or columns, on 8-bit alpha.
void boxBlur(QImage &image, int radius, bool horizontal)
{
    if (radius < 1)
        return;
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    // Each line is copied first: results overwrite the pixels in place, while the sliding sum
    // still has to subtract their old values.
    std::vector<int> source(static_cast<std::size_t>(length));
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> uchar & { return horizontal ? image.scanLine(line)[i] : image.scanLine(i)[line]; };
        for (int i = 0; i < length; ++i)
            source[std::size_t(i)] = at(i);
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? source[std::size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            at(i) = uchar(sum / window);
            const int out = i - radius;
            const int in = i + radius + 1;
            sum += (in < length ? source[std::size_t(in)] : 0) - (out >= 0 ? source[std::size_t(out)] : 0);
        }
    }
}

} // namespace

StudioShadowLayer::StudioShadowLayer(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void StudioShadowLayer::setPasses(const QVariantList &passes)
{
    m_passes = passes;
    // extent notifies through this signal too, so its bindings follow the new list.
    Q_EMIT passesChanged();
    update();
}

void StudioShadowLayer::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_cornerRadius))
        return;
    m_cornerRadius = radius;
    Q_EMIT cornerRadiusChanged();
    update();
}

qreal StudioShadowLayer::extent() const
{
    qreal result = 0;
    // The neediest single pass decides: radius 20 with y = 8 asks for 30 + 8 = 38 on every side.
    for (const Pass &pass : readPasses(m_passes))
        result = std::max(result, pass.radius * 1.5 + std::max(std::abs(pass.x), std::abs(pass.y)));
    return std::ceil(result);
}

void StudioShadowLayer::paint(QPainter *painter)
{
    const std::vector<Pass> passes = readPasses(m_passes);
    const qreal inset = extent();
    const QRectF shape = boundingRect().adjusted(inset, inset, -inset, -inset);
    if (shape.isEmpty())
        return;
    const QSize size(int(std::ceil(width())), int(std::ceil(height())));
    // Later passes first, so the first pass is drawn over them.
    for (auto pass = passes.rbegin(); pass != passes.rend(); ++pass) {
        QImage mask(size, QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter shapePainter(&mask);
            shapePainter.setRenderHint(QPainter::Antialiasing);
            shapePainter.setPen(Qt::NoPen);
            shapePainter.setBrush(Qt::black);
            shapePainter.drawRoundedRect(shape.translated(pass->x, pass->y), m_cornerRadius, m_cornerRadius);
        }
        // Radius 20 gives lround(9.3) = 9, so three rounds spread 27 pixels; radius 1 gives 0 and
        // stays unblurred.
        const int box = int(std::lround(pass->radius / 2.0 * 0.93)); // 3 boxes of this size ≈ sigma radius/2
        for (int round = 0; round < 3; ++round) {
            boxBlur(mask, box, true);
            boxBlur(mask, box, false);
        }
        QImage tinted(size, QImage::Format_ARGB32_Premultiplied);
        tinted.fill(pass->color);
        {
            QPainter tintPainter(&tinted);
            // DestinationIn multiplies the colour fill by the mask's alpha, so the pass's own
            // opacity and the blur combine.
            tintPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            tintPainter.drawImage(0, 0, mask);
        }
        painter->drawImage(0, 0, tinted);
    }
}

} // namespace Corvane

#include "moc_StudioShadowLayer.cpp"
