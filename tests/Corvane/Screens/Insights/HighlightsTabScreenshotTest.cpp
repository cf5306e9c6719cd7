// The highlights tab drawn over a real summary view model, light and dark:
// without a provider the way to the settings is offered once (the empty
// state's call to action), and with a provider that has not summarised yet
// Generate and Regenerate wear one colour. Screenshots land in the screens'
// artefacts folder.
#include "InsightsTestKit.h"
#include "support/Screens/QuickItemSearch.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

class HighlightsTabLook : public SummaryTestBase
{
protected:
    // The tab in a window of the application's own type, in `scheme`.
    QQuickItem *show(TranscriptSummaryViewModel &viewModel, ScreenFixture::Scheme scheme)
    {
        fixture.appearance().setSchemeOverride(scheme == ScreenFixture::Scheme::dark
                                                   ? StudioAppearance::SchemeOverride::Dark
                                                   : StudioAppearance::SchemeOverride::Light);
        window.reset();
        QQmlComponent windowComponent(&fixture.engine());
        windowComponent.setData("import QtQuick\nimport Corvane.DesignSystem\n"
                                "StudioWindow { background: Rectangle { color: SystemColorToken.windowBackground } }\n",
                                QUrl());
        window.reset(qobject_cast<QQuickWindow *>(windowComponent.create()));
        if (!window) {
            ADD_FAILURE() << windowComponent.errorString().toStdString();
            return nullptr;
        }
        window->resize(760, 480);
        QQmlComponent tabComponent(&fixture.engine());
        tabComponent.setData("import Corvane.Screens\nHighlightsTab {}\n", QUrl());
        auto *tab = qobject_cast<QQuickItem *>(
            tabComponent.createWithInitialProperties({{QStringLiteral("vm"), QVariant::fromValue<QObject *>(&viewModel)}}));
        if (!tab) {
            ADD_FAILURE() << tabComponent.errorString().toStdString();
            return nullptr;
        }
        auto *content = window->property("contentItem").value<QQuickItem *>();
        tab->setParent(window.get());
        tab->setParentItem(content ? content : window->contentItem());
        tab->setSize(QSizeF(760, 480));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return tab;
    }

    QImage grab(const QString &name)
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        QImage image = window->grabWindow();
        QDir().mkpath(QStringLiteral(CORVANE_SCREEN_ARTEFACTS_DIR));
        image.save(QStringLiteral(CORVANE_SCREEN_ARTEFACTS_DIR "/%1.png").arg(name));
        return image;
    }

    // The shown buttons of the tab whose text is `text`.
    static int shownButtons(QQuickItem *root, const QString &text)
    {
        int count = 0;
        const std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
            if (item->isVisible() && item->inherits("QQuickAbstractButton") && item->property("text").toString() == text)
                ++count;
            for (QQuickItem *child : item->childItems())
                visit(child);
        };
        visit(root);
        return count;
    }

    ScreenFixture fixture;
    std::unique_ptr<QQuickWindow> window;
};

} // namespace

TEST_F(HighlightsTabLook, WithoutAProviderTheSettingsAreOfferedOnce)
{
    auto viewModel = make();
    viewModel->generateSummary(false);
    waitUntilIdle(*viewModel);
    ASSERT_TRUE(viewModel->isProviderMissing());
    for (const auto scheme : {ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark}) {
        QQuickItem *tab = show(*viewModel, scheme);
        ASSERT_NE(tab, nullptr);
        QQuickItem *cta = findQuickItem(tab, QStringLiteral("emptyStateCta"));
        ASSERT_NE(cta, nullptr);
        EXPECT_TRUE(cta->isVisible());
        EXPECT_EQ(cta->property("text").toString(), qtTrId("transcript.insights.openSettings"));
        EXPECT_EQ(shownButtons(tab, qtTrId("transcript.insights.openSettings")), 1);
        const char *name = scheme == ScreenFixture::Scheme::dark ? "highlights-no-provider-760x480-dark"
                                                                 : "highlights-no-provider-760x480-light";
        EXPECT_FALSE(grab(QString::fromLatin1(name)).isNull());
        QMetaObject::invokeMethod(cta, "clicked");
        EXPECT_EQ(library.settingsOpened, 1);
        library.settingsOpened = 0;
    }
}

TEST_F(HighlightsTabLook, GenerateAndRegenerateWearOneColour)
{
    library.useConfig(library.addConfig());
    auto viewModel = make();
    ASSERT_FALSE(viewModel->hasSummary());
    QQuickItem *tab = show(*viewModel, ScreenFixture::Scheme::light);
    ASSERT_NE(tab, nullptr);
    QQuickItem *cta = findQuickItem(tab, QStringLiteral("emptyStateCta"));
    QQuickItem *regenerate = findQuickItem(tab, QStringLiteral("regenerateButton"));
    ASSERT_NE(cta, nullptr);
    ASSERT_NE(regenerate, nullptr);
    EXPECT_EQ(cta->property("text").toString(), qtTrId("transcript.highlights.generate"));
    const QImage image = grab(QStringLiteral("highlights-no-summary-760x480-light"));
    const qreal ratio = image.devicePixelRatio();
    // The fill of each button, a few pixels in from its left edge.
    const auto fill = [&](QQuickItem *button) {
        const QPointF at = button->mapToScene(QPointF(4, button->height() / 2));
        return image.pixelColor(QPoint(int(at.x() * ratio), int(at.y() * ratio)));
    };
    EXPECT_EQ(fill(cta).name(), fill(regenerate).name());
}
