// The Qt Quick tests of the screens: each tst_*.qml under tests/Corvane/Screens
// opens its screen with ScreenFixture.open("route", parent) over the demo
// container and drives it with the test's mouse and keys.
#include "support/Screens/ScreenFixture.h"

#include <QQmlEngine>
#include <QtQuickTest/quicktest.h>

#include <memory>

namespace {

// A view that declares a component Qt cannot make (in Qt 6.4, a header,
// footer, section or loader component of a document whose components are
// bound) leaves that part out and only warns; these tests fail on it.
QtMessageHandler previousHandler = nullptr;

void failOnUnmadeComponent(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    previousHandler(type, context, message);
    if (message.contains(QLatin1String("Cannot instantiate bound component"))
        || message.contains(QLatin1String("Component is not ready")))
        qFatal("A view declares a component that Qt could not make (see the warning above)");
}

class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // Installed here, over the test library's own handler (installed
        // once the run starts), which it still calls.
        if (!previousHandler)
            previousHandler = qInstallMessageHandler(&failOnUnmadeComponent);
        if (!m_fixture) {
            m_fixture = std::make_unique<Corvane::Testing::ScreenFixture>();
            m_qml = std::make_unique<Corvane::Testing::QmlScreenFixture>(*m_fixture);
        }
        Corvane::Testing::QmlScreenFixture::prepare(*engine, *m_qml);
    }

    void cleanupTestCase()
    {
        m_qml.reset();
        m_fixture.reset();
    }

private:
    std::unique_ptr<Corvane::Testing::ScreenFixture> m_fixture;
    std::unique_ptr<Corvane::Testing::QmlScreenFixture> m_qml;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(screens, Setup)

#include "QmlSetup.moc"
