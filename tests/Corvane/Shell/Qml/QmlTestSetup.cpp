/*
 * Starts the Qt Quick Test run named shelldrop; before the QML tests load, Qt Quick Test calls the
 * setup slot by its name, which adds the import path and installs the design system.
 */
#include "Corvane/DesignSystem/DesignSystemEngine.h"

#include <QQmlEngine>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(Corvane_Tests_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Corvane_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Corvane_DesignSystemPlugin)

namespace {

class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral(CORVANE_QML_DIR));
        Corvane::installDesignSystem(*engine, nullptr);
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(shelldrop, Setup)

#include "QmlTestSetup.moc"
