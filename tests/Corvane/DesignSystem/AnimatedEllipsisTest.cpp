// The pulsing ellipsis, with motion on: its dots pulse while it can be seen,
// and rest while it or a card around it is hidden, so that a screen draws no
// frames for dots no one sees; shown again, they pulse again from rest.

#include "Corvane/DesignSystem/Appearance/StudioAppearance.h"
#include "Corvane/DesignSystem/DesignSystemEngine.h"
#include "Platform/Appearance/FakeDesktopAppearance.h"
#include "support/RunTask.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>

#include <memory>

using namespace Corvane;

namespace {

// The outer Item plays the card around the ellipsis, and the alias lets the test reach the
// ellipsis as a property of the card.
constexpr const char *kCard = R"(
import QtQuick
import Corvane.DesignSystem

Item {
    property alias ellipsis: ellipsis
    AnimatedEllipsis {
        id: ellipsis
    }
}
)";

class AnimatedEllipsisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Motion is on before the card is created, so the dots start out pulsing.
        m_desktop.setAnimationsEnabled(true);
        m_engine.addImportPath(QStringLiteral(CORVANE_QML_DIR));
        installDesignSystem(m_engine, &m_appearance);
        QQmlComponent component(&m_engine);
        component.setData(kCard, QUrl(QStringLiteral("EllipsisCard.qml")));
        // The cast gives null both when creation fails and when the root is no QQuickItem; the
        // assertion below then prints the component's errors.
        m_card.reset(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_NE(m_card, nullptr) << component.errorString().toStdString();
        m_ellipsis = m_card->property("ellipsis").value<QQuickItem *>();
        ASSERT_NE(m_ellipsis, nullptr);
    }

    // Each dot with its pulse.
    std::vector<std::pair<QQuickItem *, QObject *>> dots() const
    {
        // Children without a pulse of that name are left out, so the tests check for three before
        // looping; an empty list would otherwise pass every loop.
        std::vector<std::pair<QQuickItem *, QObject *>> found;
        for (QQuickItem *dot : m_ellipsis->childItems()) {
            if (QObject *pulse = dot->findChild<QObject *>(QStringLiteral("ellipsisDotPulse")))
                found.emplace_back(dot, pulse);
        }
        return found;
    }

    // The order of these members matters: the appearance points to the desktop and the engine is
    // given the appearance. Destruction runs backwards, so the card goes before its engine.
    FakeDesktopAppearance m_desktop;
    StudioAppearance m_appearance{&m_desktop, nullptr};
    QQmlEngine m_engine;
    std::unique_ptr<QQuickItem> m_card;
    // Belongs to the card's object tree and is valid only as long as m_card is.
    QQuickItem *m_ellipsis = nullptr;
};

TEST_F(AnimatedEllipsisTest, PulsesOnlyWhileItCanBeSeen)
{
    struct Case
    {
        const char *name;
        bool ellipsisVisible;
        bool cardVisible;
        bool pulses;
    };
    // The rows run in order on one card, so the last one, equal to the first, shows that the
    // pulses start again after being hidden.
    for (const Case &c : {Case{"shown", true, true, true}, Case{"hidden itself", false, true, false},
                          Case{"in a hidden card", true, false, false}, Case{"shown again", true, true, true}}) {
        SCOPED_TRACE(c.name);
        m_ellipsis->setVisible(c.ellipsisVisible);
        m_card->setVisible(c.cardVisible);
        ASSERT_EQ(dots().size(), 3u) << "a pulse for each dot";
        for (const auto &[dot, pulse] : dots())
            EXPECT_EQ(pulse->property("running").toBool(), c.pulses);
    }
}

TEST_F(AnimatedEllipsisTest, HiddenMidPulseTheDotsRestAndPulseAgainWhenShown)
{
    const auto all = dots();
    ASSERT_EQ(all.size(), 3u);
    QQuickItem *first = all.front().first;
    // Waits until the dot is well above its resting 0.35, so that hiding the card really
    // interrupts a pulse.
    ASSERT_TRUE(Testing::waitUntil([first] { return first->opacity() > 0.5; }, std::chrono::seconds(5)))
        << "the first dot brightens";
    m_card->setVisible(false);
    for (const auto &[dot, pulse] : all) {
        EXPECT_FALSE(pulse->property("running").toBool());
        // Checked without waiting: the dots must drop to rest at once, not fade there.
        EXPECT_NEAR(dot->opacity(), 0.35, 0.001) << "at rest while hidden";
    }
    m_card->setVisible(true);
    for (const auto &[dot, pulse] : all)
        EXPECT_TRUE(pulse->property("running").toBool()) << "pulsing again once shown";
    EXPECT_TRUE(Testing::waitUntil([first] { return first->opacity() > 0.5; }, std::chrono::seconds(5)))
        << "and brightening from rest";
}

TEST_F(AnimatedEllipsisTest, WithMotionReducedTheDotsStandStillAtFullOpacity)
{
    // SetUp left motion on, so this stops pulses already running. The dots then stand at 1.0, not
    // at the 0.35 they rest at when hidden.
    m_desktop.setAnimationsEnabled(false);
    ASSERT_EQ(dots().size(), 3u);
    for (const auto &[dot, pulse] : dots()) {
        EXPECT_FALSE(pulse->property("running").toBool());
        EXPECT_NEAR(dot->opacity(), 1.0, 0.001);
    }
}

} // namespace
