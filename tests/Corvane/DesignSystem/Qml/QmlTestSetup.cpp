/*
 * Runs the QML tests of the design system with C++ objects behind them. Qt Quick Test calls the
 * setup object's slots in turn: fonts are registered once the application exists, then the engine
 * gets its import path, the appearance and a singleton named Fixture through which QML reaches the
 * picker and its setting. The fixture owns all the state involved, and the setup object owns the
 * fixture.
 */
#include "Corvane/DesignSystem/DesignSystemEngine.h"
#include "Corvane/Screens/Microphone/InputDevicePickerViewModel.h"
#include "Corvane/DesignSystem/Appearance/StudioAppearance.h"
#include "Corvane/DesignSystem/StudioFontRegistration.h"
#include "Platform/Appearance/FakeDesktopAppearance.h"
#include "Platform/UserDefaults.h"
#include "Recording/RecordingSettings.h"

#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <memory>

// Static QML plugins need these references, or the linker may drop them and the imports fail at
// run time.
Q_IMPORT_QML_PLUGIN(Corvane_DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(Corvane_ScreensPlugin)

namespace {

using namespace Corvane;

// What the tests reach from QML: the picker's view model over two devices
// and the setting it writes. Reduce motion is on (the desktop disables
// animations), so looks change at once.
class Fixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Corvane::InputDevicePickerViewModel *picker READ picker CONSTANT)

public:
    Fixture()
        : m_defaults(m_dir.filePath(QStringLiteral("defaults.json")))
        , m_picker(m_devices, m_defaults)
    {
        // m_appearance is already built on m_desktop here, so the change reaches it through the
        // desktop object.
        m_desktop.setAnimationsEnabled(false);
        m_picker.setDevices({{QStringLiteral("usb-mic"), QStringLiteral("USB Microphone"), false},
                             {QStringLiteral("built-in"), QStringLiteral("Built-in Audio"), true}});
    }

    InputDevicePickerViewModel *picker() { return &m_picker; }
    StudioAppearance *appearance() { return &m_appearance; }

    // Lets a QML test read what the picker wrote, without going through the picker.
    Q_INVOKABLE QString storedDevice() const { return m_defaults.value(RecordingSettings::inputDevice); }
    Q_INVOKABLE void storeDevice(const QString &uid) { m_defaults.setValue(RecordingSettings::inputDevice, uid); }

private:
    // Declaration order is construction order: the folder comes before the defaults stored in it,
    // the desktop and defaults before the appearance that points to them, and the channel before
    // the picker. Destruction runs in reverse, so no member outlives what it refers to.
    QTemporaryDir m_dir;
    UserDefaults m_defaults;
    FakeDesktopAppearance m_desktop;
    StudioAppearance m_appearance{&m_desktop, &m_defaults};
    AsyncChannel<std::vector<AudioInputDevice>> m_devices;
    InputDevicePickerViewModel m_picker;
};

class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // The font database needs a running application, so this cannot happen in a constructor.
    void applicationAvailable() { StudioFontRegistration::registerFonts(); }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral(CORVANE_QML_DIR));
        // Qt Quick Test calls this once for each QML test file, so a new fixture gives each file
        // fresh settings.
        m_fixture = std::make_unique<Fixture>();
        installDesignSystem(*engine, m_fixture->appearance());
        qmlRegisterSingletonInstance("Corvane.DesignSystem.Testing", 1, 0, "Fixture", m_fixture.get());
    }

    // Destroys the fixture while the application still exists, rather than with the setup object.
    void cleanupTestCase() { m_fixture.reset(); }

private:
    std::unique_ptr<Fixture> m_fixture;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(designsystem, Setup)

#include "QmlTestSetup.moc"
