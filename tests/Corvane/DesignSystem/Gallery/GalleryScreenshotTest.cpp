// Screenshots of the component gallery in the light and the dark scheme,
// saved under build/artefacts/design/, and the design's numbers checked
// on them: sizes of items, and colours sampled from pixels (translucent
// roles composed over the page background).

#include "Corvane/DesignSystem/DesignSystemEngine.h"
#include "Corvane/DesignSystem/Appearance/StudioAppearance.h"
#include "Corvane/DesignSystem/StudioFontRegistration.h"
#include "Platform/Localization/Translations.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <optional>
#include <utility>

Q_IMPORT_QML_PLUGIN(Corvane_DesignSystemPlugin)

using namespace Corvane;

namespace {

struct Scheme
{
    const char *name;
    StudioAppearance::SchemeOverride override;
};

QColor over(const QColor &top, const QColor &bottom)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

QColor withAlpha(const char *hex, double alpha)
{
    QColor color(QString::fromLatin1(hex));
    color.setAlphaF(float(alpha));
    return color;
}

::testing::AssertionResult near(const QColor &actual, const QColor &expected, int tolerance = 3)
{
    const bool ok = std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << actual.name().toStdString() << ", expected "
                                         << expected.name().toStdString();
}

class DesignSystemGallery : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StudioFontRegistration::registerFonts();
        installTranslations(*QCoreApplication::instance());
        s_appearance = new StudioAppearance(nullptr, nullptr);
        s_engine = new QQmlApplicationEngine;
        s_engine->addImportPath(QStringLiteral(CORVANE_QML_DIR));
        installDesignSystem(*s_engine, s_appearance);
        s_engine->load(QUrl::fromLocalFile(QStringLiteral(CORVANE_GALLERY_QML)));
        if (!s_engine->rootObjects().isEmpty())
            s_window = qobject_cast<QQuickWindow *>(s_engine->rootObjects().constFirst());
        if (s_window && !QTest::qWaitForWindowExposed(s_window))
            s_window = nullptr;
        QDir().mkpath(QStringLiteral(CORVANE_ARTEFACTS_DIR));
    }

    static void TearDownTestSuite()
    {
        delete s_engine;
        delete s_appearance;
        s_engine = nullptr;
        s_window = nullptr;
    }

    // Switches the scheme, lets the window redraw, grabs and saves it.
    QImage grab(const Scheme &scheme)
    {
        s_appearance->setSchemeOverride(scheme.override);
        // Colours animate into the new scheme: take the picture once two
        // grabs in a row agree (however slowly the machine draws), at most 5 s.
        QImage image = s_window->grabWindow();
        for (int i = 0; i < 50; ++i) {
            QTest::qWait(100);
            QImage next = s_window->grabWindow();
            const bool settled = next == image;
            image = std::move(next);
            if (settled && i >= 2)
                break;
        }
        image.save(QStringLiteral(CORVANE_ARTEFACTS_DIR "/gallery-%1.png").arg(QString::fromLatin1(scheme.name)));
        return image;
    }

    QQuickItem *item(const char *name) const { return s_window->findChild<QQuickItem *>(QString::fromLatin1(name)); }

    // The pixel at (x, y) of the named item.
    QColor pixel(const QImage &image, const char *name, double x, double y) const
    {
        QQuickItem *found = item(name);
        if (!found)
            return {};
        const QPointF scene = found->mapToScene(QPointF(x, y));
        const double ratio = image.devicePixelRatio();
        return image.pixelColor(int(scene.x() * ratio), int(scene.y() * ratio));
    }

    static inline QQmlApplicationEngine *s_engine = nullptr;
    static inline StudioAppearance *s_appearance = nullptr;
    static inline QQuickWindow *s_window = nullptr;
};

TEST_F(DesignSystemGallery, ItemsHaveTheDesignSizes)
{
    ASSERT_NE(s_window, nullptr);
    struct SizeCase
    {
        const char *name;
        std::optional<double> width;
        std::optional<double> height;
        std::optional<double> minHeight;
    };
    const SizeCase cases[] = {
        {"buttonPrimary", {}, 38, {}}, // 22 minimum content height + 8 + 8
        {"tagZoom", 18, 18, {}},
        {"mark24", 24, 24, {}},
        {"mark48", 48, 48, {}},
        {"avatarXS", 14, 14, {}},
        {"avatarSM", 16, 16, {}},
        {"avatarMD", 18, 18, {}},
        {"avatarLG", 20, 20, {}},
        {"avatarXL", 22, 22, {}},
        {"card", 204, {}, 162},
        {"tile", 160, {}, 88},
        {"illustrationHome", 120, 120, {}},
        {"waveform", 120, 28, {}},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem *found = item(c.name);
        ASSERT_NE(found, nullptr);
        if (c.width) {
            EXPECT_DOUBLE_EQ(found->width(), *c.width);
        }
        if (c.height) {
            EXPECT_DOUBLE_EQ(found->height(), *c.height);
        }
        if (c.minHeight) {
            EXPECT_GE(found->height(), *c.minHeight);
        }
    }
}

TEST_F(DesignSystemGallery, ColoursFollowTheSchemeAndTheDesign)
{
    ASSERT_NE(s_window, nullptr);
    struct ColourCase
    {
        const char *item;
        double x;
        double y;
        QColor light; // already composed over the light page
        QColor dark;
    };
    const QColor lightPage("#F5F1E8");
    const QColor darkPage("#100C08");
    const QColor lightPanel("#EDE5D2");
    const QColor darkPanel = over(withAlpha("#000000", 0.18), darkPage);

    const ColourCase cases[] = {
        // Palette-tinted source tags follow the scheme; fixed tints do not.
        {"tagMicrophone", 2, 9, QColor("#B8862A"), QColor("#E8B96A")},
        {"tagZoom", 2, 9, QColor("#6EA8FF"), QColor("#6EA8FF")},
        {"tagPodcast", 2, 9, QColor("#A8442E"), QColor("#E76F56")},
        // The coming-soon badge is the dark capsule in both schemes.
        {"badgeComingSoon", 14, 2.5, QColor("#100C08"), QColor("#100C08")},
        // Brand mark at 48 (unit 2): tile from 4 to 44; bar 2 spans x 22-26, y 12-36.
        {"mark48", 24, 8, QColor("#221912"), QColor("#E8B96A")},
        {"mark48", 24, 24, lightPage, darkPage},
        {"mark48", 2, 24, lightPage, darkPage},
        {"markAmber", 24, 8, QColor("#B8862A"), QColor("#E8B96A")},
        {"markInk", 24, 8, QColor("#221912"), QColor("#F3E8D4")},
        // Card: surface over the page, with a border at its edge.
        {"card", 100, 120, over(withAlpha("#3C2814", 0.04), lightPage), over(withAlpha("#FFF0DC", 0.025), darkPage)},
        // Sidebar: the selected highlight stands 8 in; outside it is the panel.
        {"navSelected", 12, 10, over(withAlpha("#3C2814", 0.08), lightPanel),
         over(withAlpha("#FFF0DC", 0.05), darkPanel)},
        {"navSelected", 4, 10, lightPanel, darkPanel},
        {"navPlain", 12, 10, lightPanel, darkPanel},
        // Check box and radio button: 16-point indicators 4 in from the
        // leading edge, centred in 24. On they are the accent (beside the
        // mark or the dot); off they hold the light surfaceHi fill inside
        // an outline of textDim.
        {"checkBoxOn", 7, 7, QColor("#B8862A"), QColor("#E8B96A")},
        {"radioOn", 7, 12, QColor("#B8862A"), QColor("#E8B96A")},
        {"checkBoxOff", 12, 12, over(withAlpha("#3C2814", 0.08), lightPage), over(withAlpha("#FFF0DC", 0.05), darkPage)},
        {"radioOff", 12, 12, over(withAlpha("#3C2814", 0.08), lightPage), over(withAlpha("#FFF0DC", 0.05), darkPage)},
        // On-air pill: red at 0.12 inside the capsule; the core dot is red.
        {"pill", 20, 3, over(withAlpha("#A8442E", 0.12), lightPage), over(withAlpha("#E76F56", 0.12), darkPage)},
        // Permission rows: active on accentDim; done icon tile green at 0.18.
        {"permissionActive", 6, 6, over(withAlpha("#B8862A", 0.14), lightPage),
         over(withAlpha("#E8B96A", 0.18), darkPage)},
        {"permissionPending", 6, 6, over(withAlpha("#3C2814", 0.04), lightPage),
         over(withAlpha("#FFF0DC", 0.025), darkPage)},
    };

    for (const Scheme &scheme : {Scheme{"light", StudioAppearance::SchemeOverride::Light},
                                 Scheme{"dark", StudioAppearance::SchemeOverride::Dark}}) {
        const QImage image = grab(scheme);
        const bool dark = scheme.override == StudioAppearance::SchemeOverride::Dark;
        for (const ColourCase &c : cases) {
            SCOPED_TRACE(std::string(scheme.name) + " " + c.item + " at " + std::to_string(c.x) + ","
                         + std::to_string(c.y));
            EXPECT_TRUE(near(pixel(image, c.item, c.x, c.y), dark ? c.dark : c.light));
        }
    }
}

TEST_F(DesignSystemGallery, PaddingsMatchTheDesign)
{
    ASSERT_NE(s_window, nullptr);
    const QImage image = grab({"light", StudioAppearance::SchemeOverride::Light});

    // The button's fill reaches its edges (padding is inside the rounded fill):
    // left edge middle is the fill, one pixel outside is the page.
    QQuickItem *button = item("buttonSecondary");
    ASSERT_NE(button, nullptr);
    const QColor page("#F5F1E8");
    EXPECT_FALSE(near(pixel(image, "buttonSecondary", 1, button->height() / 2), page, 1));
    EXPECT_TRUE(near(pixel(image, "buttonSecondary", -1, button->height() / 2), page));

    // Sidebar nav row: 7 above and below the 13-point row inside the highlight.
    QQuickItem *nav = item("navPlain");
    ASSERT_NE(nav, nullptr);
    EXPECT_GE(nav->height(), 14 + 16);

    // The floating shadow darkens the page below the card more than above it
    // (its passes are offset 20 and 4 down).
    QQuickItem *floating = item("floatingCard");
    ASSERT_NE(floating, nullptr);
    const QColor below = pixel(image, "floatingCard", floating->width() / 2, floating->height() + 8);
    const QColor above = pixel(image, "floatingCard", floating->width() / 2, -8);
    EXPECT_LT(below.lightness(), page.lightness() - 20);
    EXPECT_LT(below.lightness(), above.lightness());

    // Card content starts 14 in: the source tag's tint begins at (14, 14).
    const QColor zoom("#6EA8FF");
    EXPECT_TRUE(near(pixel(image, "card", 15, 23), zoom));
    EXPECT_FALSE(near(pixel(image, "card", 12, 23), zoom, 10));
}

// The stock controls and the design system's picker in the application's
// window: their fill follows the scheme, their text stands out of it, a disabled one stands out less, and
// a dialog's controls get the same colours as the window's.
TEST_F(DesignSystemGallery, StockControlsReadInBothSchemesAndLookDisabledWhenDisabled)
{
    ASSERT_NE(s_window, nullptr);
    const int before = int(s_engine->rootObjects().size());
    s_engine->load(QUrl::fromLocalFile(QStringLiteral(CORVANE_STOCK_CONTROLS_QML)));
    ASSERT_EQ(int(s_engine->rootObjects().size()), before + 1);
    auto *window = qobject_cast<QQuickWindow *>(s_engine->rootObjects().constLast());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // The fill beside the text, and how far the most distant pixel inside
    // (the text) is from it in lightness.
    struct Look
    {
        QColor fill;
        int contrast = 0;
    };
    auto look = [window](const QImage &image, const char *name) -> std::optional<Look> {
        auto *found = window->findChild<QQuickItem *>(QString::fromLatin1(name));
        if (!found)
            return std::nullopt;
        const double ratio = image.devicePixelRatio();
        auto at = [&](double x, double y) {
            const QPointF scene = found->mapToScene(QPointF(x, y));
            return image.pixelColor(int(scene.x() * ratio), int(scene.y() * ratio));
        };
        Look result;
        // Above the text, inside the bevel.
        result.fill = at(found->width() / 2, std::max(3.0, found->height() * 0.15));
        for (double y = found->height() * 0.3; y < found->height() * 0.7; y += 1)
            for (double x = 8; x < found->width() - 8; x += 1)
                result.contrast = std::max(result.contrast, std::abs(at(x, y).lightness() - result.fill.lightness()));
        return result;
    };

    for (const Scheme &scheme : {Scheme{"light", StudioAppearance::SchemeOverride::Light},
                                 Scheme{"dark", StudioAppearance::SchemeOverride::Dark}}) {
        SCOPED_TRACE(scheme.name);
        s_appearance->setSchemeOverride(scheme.override);
        // A dialog takes the window's colours when it opens.
        QObject *dialog = window->findChild<QObject *>(QStringLiteral("stockDialog"));
        ASSERT_NE(dialog, nullptr);
        QMetaObject::invokeMethod(dialog, "close");
        QMetaObject::invokeMethod(dialog, "open");
        QTest::qWait(300);
        const QImage image = window->grabWindow();
        image.save(
            QStringLiteral(CORVANE_ARTEFACTS_DIR "/stock-controls-%1.png").arg(QString::fromLatin1(scheme.name)));
        const bool dark = scheme.override == StudioAppearance::SchemeOverride::Dark;
        for (const char *name : {"stockButton", "stockCombo", "picker", "stockField", "dialogButton"}) {
            SCOPED_TRACE(name);
            const auto enabled = look(image, name);
            ASSERT_TRUE(enabled);
            if (dark) {
                EXPECT_LT(enabled->fill.lightness(), 110) << enabled->fill.name().toStdString();
            } else {
                EXPECT_GT(enabled->fill.lightness(), 150) << enabled->fill.name().toStdString();
            }
            EXPECT_GE(enabled->contrast, 110);
        }
        const std::pair<const char *, const char *> pairs[] = {{"stockButton", "stockButtonDisabled"},
                                                               {"stockCombo", "stockComboDisabled"},
                                                               {"picker", "pickerDisabled"}};
        for (const auto &[on, off] : pairs) {
            SCOPED_TRACE(off);
            const auto enabled = look(image, on);
            const auto disabled = look(image, off);
            ASSERT_TRUE(enabled && disabled);
            EXPECT_LT(disabled->contrast, enabled->contrast - 40);
        }
    }
    window->hide();
}

} // namespace
