// An engine with the design system installed: importing Corvane.DesignSystem
// loads its singletons without a cyclic dependency, reaches the appearance
// singleton, and the singletons follow the attached appearance.

#include "Corvane/DesignSystem/Appearance/StudioAppearance.h"
#include "Corvane/DesignSystem/DesignSystemEngine.h"
#include "Platform/Appearance/FakeDesktopAppearance.h"
#include "support/LogCapture.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Corvane_DesignSystemPlugin)

using namespace Corvane;

namespace {

QString colorOf(const QObject &object, const char *property)
{
    return object.property(property).value<QColor>().name(QColor::HexArgb);
}

// What a screen file reads: the appearance and the singletons built on it.
constexpr const char *kReader = R"(
import QtQuick
import Corvane.DesignSystem

QtObject {
    readonly property bool dark: StudioAppearance.dark
    readonly property color text: StudioPalette.text
    readonly property color controlBackground: SystemColorToken.controlBackground
    readonly property bool reduced: StudioMotion.reduced
}
)";

TEST(DesignSystemEngineTest, SingletonsLoadWithoutACycleAndFollowTheAppearance)
{
    Testing::LogCapture log;
    FakeDesktopAppearance desktop;
    desktop.setAnimationsEnabled(true);
    StudioAppearance appearance(&desktop, nullptr);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(CORVANE_QML_DIR));
    installDesignSystem(engine, &appearance);

    QQmlComponent component(&engine);
    component.setData(kReader, QUrl(QStringLiteral("DesignSystemReader.qml")));
    const std::unique_ptr<QObject> reader(component.create());
    ASSERT_NE(reader, nullptr) << component.errorString().toStdString();

    EXPECT_FALSE(reader->property("dark").toBool());
    EXPECT_EQ(colorOf(*reader, "controlBackground"), QStringLiteral("#ffffffff"));
    EXPECT_FALSE(reader->property("reduced").toBool());
    const QString lightText = colorOf(*reader, "text");

    desktop.setColorScheme(DesktopAppearance::ColorScheme::Dark);
    desktop.setAnimationsEnabled(false);
    EXPECT_TRUE(reader->property("dark").toBool());
    EXPECT_EQ(colorOf(*reader, "text"), QStringLiteral("#fff3e8d4"));
    EXPECT_NE(lightText, colorOf(*reader, "text"));
    EXPECT_EQ(colorOf(*reader, "controlBackground"), QStringLiteral("#ff3a3a3a"));
    EXPECT_TRUE(reader->property("reduced").toBool());

    const QStringList cycles = log.linesContaining(QStringLiteral("Cyclic dependency"));
    EXPECT_TRUE(cycles.isEmpty()) << cycles.join(u'\n').toStdString();
}

} // namespace
