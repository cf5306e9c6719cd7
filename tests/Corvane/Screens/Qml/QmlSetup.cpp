// The Qt Quick tests of the screens: each tst_*.qml under tests/Corvane/Screens
// opens its screen with ScreenFixture.open("route", parent) over the demo
// container and drives it with the test's mouse and keys.
#include "support/Screens/ScreenFixture.h"

#include <QQmlEngine>
#include <QtQuickTest/quicktest.h>

#include <memory>

namespace {

class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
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
