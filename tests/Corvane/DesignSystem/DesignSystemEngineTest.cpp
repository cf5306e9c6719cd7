// An engine with the design system installed: importing Corvane.DesignSystem
// loads its singletons without a cyclic dependency, reaches the appearance
// singleton, and the singletons follow the attached appearance; every control
// a screen declares through QtQuick.Controls is the design system's own.

#include "Corvane/DesignSystem/Appearance/StudioAppearance.h"
#include "Corvane/DesignSystem/DesignSystemEngine.h"
#include "Platform/Appearance/FakeDesktopAppearance.h"
#include "support/LogCapture.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlContext>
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

// The style's controls, as a screen declares them (QtQuick.Controls and no
// other import): each one's parts come from the design system's file of the
// same name, not from a stock style.
TEST(DesignSystemEngineTest, EveryControlOfQtQuickControlsIsTheDesignSystems)
{
    StudioAppearance appearance(nullptr, nullptr);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(CORVANE_QML_DIR));
    installDesignSystem(engine, &appearance);

    // Each control and a part of it that its style file declares.
    const std::pair<const char *, const char *> controls[] = {
        {"Button", "background"}, {"ToolButton", "background"}, {"TextField", "background"},
        {"TextArea", "background"}, {"CheckBox", "indicator"}, {"Switch", "indicator"},
        {"RadioButton", "indicator"}, {"Slider", "handle"}, {"SpinBox", "background"},
        {"ComboBox", "background"}, {"Menu", "background"}, {"MenuItem", "background"},
        {"MenuSeparator", "contentItem"}, {"Dialog", "background"}, {"DialogButtonBox", "contentItem"},
        {"Popup", "background"}, {"ToolTip", "background"}, {"BusyIndicator", "contentItem"},
        {"ProgressBar", "background"}, {"ScrollBar", "contentItem"}, {"ScrollIndicator", "contentItem"},
        {"ScrollView", "ScrollBar.vertical.contentItem"}, {"ItemDelegate", "background"}, {"Pane", "background"},
        {"Frame", "background"}, {"Page", "background"}, {"SplitView", "handle"},
        {"ToolSeparator", "contentItem"}};
    for (const auto &[name, part] : controls) {
        SCOPED_TRACE(name);
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\n%1 { property var stylePart: %2 }\n")
                              .arg(QString::fromLatin1(name), QString::fromLatin1(part))
                              .toUtf8(),
                          QUrl(QStringLiteral("Screen.qml")));
        const std::unique_ptr<QObject> control(component.create());
        ASSERT_NE(control, nullptr) << component.errorString().toStdString();
        auto *found = control->property("stylePart").value<QObject *>();
        ASSERT_NE(found, nullptr);
        // Where the part is declared: a delegate's file, or the context of
        // the file that made the part.
        QString file;
        if (auto *delegate = qobject_cast<QQmlComponent *>(found))
            file = delegate->url().toString();
        else if (const QQmlContext *context = qmlContext(found))
            file = context->baseUrl().toString();
        EXPECT_TRUE(file.contains(QStringLiteral("Corvane/DesignSystem/"))) << file.toStdString();
    }
    // A label has no parts: its links are the palette's accent.
    QQmlComponent label(&engine);
    label.setData("import QtQuick\nimport QtQuick.Controls\nLabel {}\n", QUrl(QStringLiteral("Screen.qml")));
    const std::unique_ptr<QObject> madeLabel(label.create());
    ASSERT_NE(madeLabel, nullptr) << label.errorString().toStdString();
    EXPECT_EQ(colorOf(*madeLabel, "linkColor"), QStringLiteral("#ffb8862a"));
}

} // namespace
