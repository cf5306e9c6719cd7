// The composed backdrop is what the layers it replaces gave when blended:
// the background, the radial gradient over it at its opacity, and the tint
// over both. Checked against the blend worked out by hand at points in the
// middle, half way out and past the radius, for the dark scheme (sidebar
// tint black at 0.18) and the light one (no tint), and at half resolution.
#include "Corvane/DesignSystem/StudioBackdropImage.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Corvane;

namespace {

struct BackdropCase
{
    const char *name;
    QColor background;
    QColor centre;
    QColor edge;
    QColor tint;
};

// One channel of the layers blended one over the other.
double blended(double background, double centre, double edge, double tint, double tintAlpha, double along)
{
    const double gradient = centre + (edge - centre) * std::min(along, 1.0);
    const double underTint = background * 0.35 + gradient * 0.65;
    return underTint * (1 - tintAlpha) + tint * tintAlpha;
}

} // namespace

TEST(StudioBackdropImage, ComposesWhatTheBlendedLayersShowed)
{
    const BackdropCase cases[] = {
        {"dark, the sidebar's tint", QColor(QStringLiteral("#100C08")), QColor(QStringLiteral("#1C1410")),
         QColor(QStringLiteral("#0D0A06")), QColor(0, 0, 0, 46)},
        {"light, no tint", QColor(QStringLiteral("#F5F1E8")), QColor(QStringLiteral("#FAF6EC")),
         QColor(QStringLiteral("#EDE7D8")), QColor(Qt::transparent)},
    };
    const QSizeF size(400, 300);
    const QPointF centre(80, 15);
    const qreal radius = 200;
    for (const BackdropCase &c : cases) {
        for (const qreal scale : {1.0, 0.5}) {
            SCOPED_TRACE(std::string(c.name) + (scale == 1 ? ", full resolution" : ", half resolution"));
            StudioBackdropImage backdrop;
            backdrop.setColor(c.background);
            backdrop.setCentreColor(c.centre);
            backdrop.setEdgeColor(c.edge);
            backdrop.setGradientOpacity(0.65);
            backdrop.setCentreX(centre.x());
            backdrop.setCentreY(centre.y());
            backdrop.setRadius(radius);
            backdrop.setTint(c.tint);

            const QImage image = backdrop.compose(size, scale);
            EXPECT_FALSE(image.hasAlphaChannel()) << "drawn as an opaque texture";
            EXPECT_EQ(image.size(), QSize(int(std::ceil(400 * scale)), int(std::ceil(300 * scale))));
            for (const QPointF point : {centre, QPointF(180, 15), QPointF(380, 280)}) {
                const double along = std::hypot(point.x() - centre.x(), point.y() - centre.y()) / radius;
                const QColor shown = image.pixelColor((point * scale).toPoint());
                const double tintAlpha = c.tint.alphaF();
                const auto expect = [&](int background, int centreValue, int edge, int tint, int actual) {
                    const double wanted = blended(background, centreValue, edge, tint, tintAlpha, along);
                    EXPECT_LE(std::abs(actual - wanted), 2.0)
                        << "at " << point.x() << "," << point.y() << ": " << actual << " against " << wanted;
                };
                expect(c.background.red(), c.centre.red(), c.edge.red(), c.tint.red(), shown.red());
                expect(c.background.green(), c.centre.green(), c.edge.green(), c.tint.green(), shown.green());
                expect(c.background.blue(), c.centre.blue(), c.edge.blue(), c.tint.blue(), shown.blue());
            }
        }
    }
}
