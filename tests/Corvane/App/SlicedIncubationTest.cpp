// What the program's engine makes asynchronously is made by SlicedIncubation
// alone, from the event loop: a slice at a time with the event loop running
// between two slices, until every object is complete; an engine without work
// leaves the event loop alone.
#include "Corvane/App/SlicedIncubation.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQmlListReference>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace std::chrono_literals;

namespace {

// Far more objects than one slice of a millisecond makes: the incubator
// stops between two objects once its slice is over.
QByteArray manyObjects(int count)
{
    QByteArray text("import QtQml\nQtObject {\n    property int made: 0\n    property list<QtObject> parts: [\n");
    for (int i = 0; i < count; ++i)
        text += "        QtObject { property int index: " + QByteArray::number(i) + " }" + (i + 1 < count ? ",\n" : "\n");
    text += "    ]\n}\n";
    return text;
}

} // namespace

TEST(SlicedIncubation, MakesAnAsynchronousObjectInSlicesWithTheEventLoopRunningBetween)
{
    SlicedIncubation incubation(1ms);
    QQmlEngine engine;
    engine.setIncubationController(&incubation);
    QQmlComponent component(&engine);
    component.setData(manyObjects(20'000), QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();

    QQmlIncubator incubator(QQmlIncubator::Asynchronous);
    component.create(incubator);
    ASSERT_TRUE(incubator.isLoading());
    EXPECT_EQ(engine.incubationController()->incubatingObjectCount(), 1);

    // Counts the event loop's turns while the object is still being made.
    int turnsWhileMaking = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (incubator.isLoading())
            ++turnsWhileMaking;
    });
    turns.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !incubator.isLoading(); }, 60'000));
    turns.stop();

    ASSERT_TRUE(incubator.isReady());
    std::unique_ptr<QObject> made(incubator.object());
    EXPECT_EQ(QQmlListReference(made.get(), "parts").count(), 20'000);
    EXPECT_GT(turnsWhileMaking, 1);
    EXPECT_EQ(incubation.incubatingObjectCount(), 0);
}

TEST(SlicedIncubation, EachObjectOfSeveralIsCompleted)
{
    SlicedIncubation incubation;
    QQmlEngine engine;
    engine.setIncubationController(&incubation);
    QQmlComponent component(&engine);
    component.setData(manyObjects(200), QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();

    std::vector<std::unique_ptr<QQmlIncubator>> incubators;
    for (int i = 0; i < 3; ++i) {
        incubators.push_back(std::make_unique<QQmlIncubator>(QQmlIncubator::Asynchronous));
        component.create(*incubators.back());
    }
    EXPECT_EQ(incubation.incubatingObjectCount(), 3);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::ranges::none_of(incubators, [](const auto &each) { return each->isLoading(); }); },
        60'000));
    for (const auto &each : incubators) {
        ASSERT_TRUE(each->isReady());
        delete each->object();
    }
}
