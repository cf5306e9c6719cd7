// Text insertion over the accessibility bus into a Qt window with its
// accessibility switched on, through the same bus a desktop session has.

#include "Integrations/TextDelivery/AccessibilityInsertionError.h"
#include "Integrations/TextDelivery/RealAccessibilityTextInserter.h"
#include "Platform/Accessibility/AccessibilityError.h"
#include "Platform/Accessibility/AtspiTextEditor.h"
#include "Platform/Input/X11Display.h"
#include "Platform/Input/X11WindowFocus.h"
#include "support/RunTask.h"
#include "support/TextTargetWindow.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Switches the session's accessibility bus on (the bus starts on demand).
bool enableAccessibilityBus()
{
    return QProcess::execute(QStringLiteral("dbus-send"),
                             {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                              QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                              QStringLiteral("org.freedesktop.DBus.Properties.Set"), QStringLiteral("string:org.a11y.Status"),
                              QStringLiteral("string:IsEnabled"), QStringLiteral("variant:boolean:true")})
           == 0;
}

QProcessEnvironment accessibleEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return environment;
}

// The window registers with the bus a little after it is shown.
QString waitForFocusedText(qint32 pid)
{
    QDeadlineTimer deadline(10000);
    while (true) {
        try {
            return AtspiTextEditor::focusedText(pid);
        } catch (const AccessibilityError &) {
            if (deadline.hasExpired())
                throw;
            QThread::msleep(100);
        }
    }
}

} // namespace

TEST(AtspiTextEditor, InsertsAtTheCaretOfTheFocusedFieldOfTheTargetProcess)
{
    if (!X11Display::isDisplayAvailable() || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no display or session bus";
    ASSERT_TRUE(enableAccessibilityBus());
    TextTargetWindow target(QStringLiteral("accessible target"), accessibleEnvironment());
    ASSERT_TRUE(X11WindowFocus::activate(target.window(), 3s));
    ASSERT_EQ(waitForFocusedText(target.pid()), QString());

    RealAccessibilityTextInserter inserter([] { return true; });
    runTask(inserter.insert(QStringLiteral("hello "), DictationTarget{target.pid(), target.window(), {}}), 10s);
    runTask(inserter.insert(QStringLiteral("wörld"), DictationTarget{target.pid(), target.window(), {}}), 10s);
    EXPECT_EQ(target.waitForText(QStringLiteral("hello wörld"), 5s), QStringLiteral("hello wörld"));
    EXPECT_EQ(target.text(QStringLiteral("second")), QString());
}

TEST(AtspiTextEditor, TellsWhyItCouldNotInsert)
{
    RealAccessibilityTextInserter untrusted([] { return false; });
    try {
        runTask(untrusted.insert(QStringLiteral("x"), DictationTarget{1, 0, {}}));
        FAIL() << "inserted without trust";
    } catch (const AccessibilityInsertionError &error) {
        EXPECT_EQ(error.code(), AccessibilityInsertionError::Code::notTrusted);
    }
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !enableAccessibilityBus())
        GTEST_SKIP() << "no session bus";
    // A process that is not on the bus (one that quit, say) has no focused element.
    RealAccessibilityTextInserter inserter([] { return true; });
    try {
        runTask(inserter.insert(QStringLiteral("x"), DictationTarget{999999, 0, {}}), 10s);
        FAIL() << "inserted into nothing";
    } catch (const AccessibilityInsertionError &error) {
        EXPECT_EQ(error.code(), AccessibilityInsertionError::Code::noFocusedElement);
    }
}
