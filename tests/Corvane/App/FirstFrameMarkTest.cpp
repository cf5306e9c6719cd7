// The start-up benches time the program to the line FirstFrameMark writes:
// it must come once, with the first frame in which the named item is
// visible (with the item's place in the window), again after the window is
// closed and shown again, and never for an item that is hidden or absent.
#include "Corvane/App/FirstFrameMark.h"

#include "support/LogCapture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QString kLine = QStringLiteral("First frame showing rows");
// Where it stands in the window, written with it for a driver to click.
const QString kPlace = QStringLiteral("Placed rows at 30,40 50x20");

std::unique_ptr<QQuickWindow> makeWindow(QQmlEngine &engine, bool rowsVisible)
{
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral("import QtQuick\n"
                                        "Window {\n"
                                        "    id: root\n"
                                        "    width: 200; height: 120\n"
                                        "    property bool rowsVisible\n"
                                        "    Item {\n"
                                        "        anchors.fill: parent\n"
                                        "        anchors.leftMargin: 10\n"
                                        "        Rectangle { objectName: \"rows\"; x: 20; y: 40; width: 50; height: 20;"
                                        " visible: root.rowsVisible }\n"
                                        "    }\n"
                                        "}\n"),
                      QUrl());
    std::unique_ptr<QObject> made(component.createWithInitialProperties({{"rowsVisible", rowsVisible}}));
    auto *window = qobject_cast<QQuickWindow *>(made.get());
    if (!window)
        return nullptr;
    made.release();
    return std::unique_ptr<QQuickWindow>(window);
}

// Shows the window and lets it draw a few frames.
void showAndDraw(QQuickWindow &window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 3; ++i) {
        window.update();
        QTest::qWait(50);
    }
}

struct FrameCase
{
    const char *name;
    bool visibleAtFirst;
    bool shownLater;
    // The window closed and shown again once the line came.
    bool windowShownAgain;
    int lines;
};

class FirstFrameMarkTest : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(FirstFrameMarkTest, WritesOneLineOnceTheItemIsDrawn)
{
    const FrameCase &c = GetParam();
    LogCapture log(LogCapture::Reveal::everything);
    QQmlEngine engine;
    auto window = makeWindow(engine, c.visibleAtFirst);
    ASSERT_TRUE(window);
    FirstFrameMark mark(*window, QStringLiteral("rows"));
    showAndDraw(*window);
    if (c.shownLater) {
        EXPECT_FALSE(log.contains(kLine)) << "a hidden item was reported";
        window->setProperty("rowsVisible", true);
        showAndDraw(*window);
    }
    if (c.lines > 0) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(kLine); }, 5000));
    }
    if (c.windowShownAgain) {
        window->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
        showAndDraw(*window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.linesContaining(kLine).size() == c.lines; }, 5000));
    }
    // More frames after the first add nothing.
    showAndDraw(*window);
    EXPECT_EQ(log.linesContaining(kLine).size(), c.lines);
    EXPECT_EQ(log.linesContaining(kPlace).size(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstFrameMarkTest,
                         ::testing::Values(FrameCase{"VisibleFromTheStart", true, false, false, 1},
                                           FrameCase{"ShownAfterFramesWithoutIt", false, true, false, 1},
                                           FrameCase{"WindowClosedAndShownAgain", true, false, true, 2},
                                           FrameCase{"NeverShown", false, false, false, 0}),
                         [](const ::testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.name); });

} // namespace
