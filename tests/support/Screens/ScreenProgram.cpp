#include "support/Screens/ScreenProgram.h"

#include "Corvane/App/AppSettings.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "support/RunTask.h"
#include "support/TestDisplay.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace Corvane::Testing {

using namespace std::chrono_literals;

ScreenProgram::ScreenProgram(QStringList debugCategories)
    : m_program(std::make_unique<CorvaneProcess>(QStringLiteral(CORVANE_PROGRAM), m_home))
{
    QStringList rules{QStringLiteral("com.norrik.Corvane.Sidebar.debug=true")};
    for (const QString &category : debugCategories)
        rules << category + QStringLiteral(".debug=true");
    m_program->setEnvironmentVariable(QStringLiteral("QT_LOGGING_RULES"), rules.join(QLatin1Char(';')));
    configure([](UserDefaults &defaults) { defaults.setValue(AppSettings::hasCompletedOnboarding, true); });
}

ScreenProgram::~ScreenProgram() = default;

void ScreenProgram::seed(const std::function<void(ModelContext &)> &write)
{
    const QString folder = m_program->dataFolder();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(folder + QStringLiteral("/Corvane.sqlite")));
    write(container.mainContext());
    container.mainContext().save();
}

void ScreenProgram::configure(const std::function<void(UserDefaults &)> &write)
{
    UserDefaults defaults(m_home.filePath(QStringLiteral("xdg_config_home/Corvane/defaults.json")));
    write(defaults);
    EXPECT_TRUE(defaults.sync());
}

bool ScreenProgram::start(const QStringList &arguments)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !QDBusConnection::sessionBus().isConnected()) {
        ADD_FAILURE() << "a screen's program test needs the test display and session bus";
        return false;
    }
    m_process = m_program->start(arguments);
    if (!m_process->waitForStarted())
        return false;
    m_window = TestDisplay::waitForWideWindowOf(m_process->processId(), 900);
    EXPECT_FALSE(m_window.isEmpty()) << log().toStdString();
    return !m_window.isEmpty();
}

void ScreenProgram::press(const QString &keys)
{
    TestDisplay::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
    TestDisplay::xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

void ScreenProgram::type(const QString &text)
{
    TestDisplay::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
    TestDisplay::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

void ScreenProgram::click(QPoint point)
{
    const QSize size = TestDisplay::geometry(m_window).size();
    if (point.x() < 0)
        point.rx() += size.width();
    if (point.y() < 0)
        point.ry() += size.height();
    TestDisplay::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
    TestDisplay::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(point.x()),
                          QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")});
}

QString ScreenProgram::log()
{
    if (m_process)
        m_stderr += QString::fromUtf8(m_process->readAllStandardError());
    return m_stderr;
}

bool ScreenProgram::waitForLog(const QString &text, std::chrono::milliseconds timeout)
{
    const bool seen = waitUntil([&] { return log().contains(text); }, timeout);
    EXPECT_TRUE(seen) << "never logged: " << text.toStdString() << "\n" << log().toStdString();
    return seen;
}

QImage ScreenProgram::screenshot(const QString &name)
{
    const QString path = QStringLiteral(CORVANE_SCREEN_ARTEFACTS_DIR "/") + name + QStringLiteral(".png");
    const QRect frame = TestDisplay::geometry(m_window);
    QImage image;
    EXPECT_TRUE(waitUntil(
        [&] {
            image = TestDisplay::screenshot(path);
            return TestDisplay::drawnShare(image, frame) > 0.9;
        },
        30s))
        << "the window's content is not drawn";
    return image;
}

} // namespace Corvane::Testing
