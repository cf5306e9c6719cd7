// A test given a desktop of its own runs against that desktop only: what its
// session bus starts on demand sees the test's display, so two desktops side
// by side never publish on (or read from) a display they do not own. Its
// window manager leaves chords with Super to the programs under test.
#include "support/RunTask.h"
#include "support/TestDisplay.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The root window's AT_SPI_BUS property on `display`: where the accessibility
// bus of the session that owns the display is reached.
QByteArray accessibilityBusOnRootWindow(const QByteArray &display)
{
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(display.constData(), &screenNumber),
                                                                            &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return {};
    static const char name[] = "AT_SPI_BUS";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection.get(), xcb_intern_atom(connection.get(), 0, sizeof name - 1, name), nullptr),
        &std::free);
    if (!atom)
        return {};
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection.get(),
                               xcb_get_property(connection.get(), 0, screen->root, atom->atom, XCB_ATOM_STRING, 0, 1024),
                               nullptr),
        &std::free);
    if (!property)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(property.get())),
                      xcb_get_property_value_length(property.get()));
}

// The root window's _NET_SHOWING_DESKTOP as xprop prints it ("… = 1").
QString showingDesktop()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SHOWING_DESKTOP")});
    xprop.waitForFinished(10000);
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}

} // namespace

// Super with a letter (the state a held dictation chord passes through as
// its modifiers go one at a time) is the program's, not the window
// manager's: Super+D does not show the desktop, which would hide every window.
TEST(PrivateDesktop, SuperWithALetterStaysWithThePrograms)
{
    using Corvane::Testing::TestDisplay::xdotool;
    ASSERT_TRUE(showingDesktop().endsWith(QLatin1String("= 0"))) << showingDesktop().toStdString();
    const QString desktop = xdotool({QStringLiteral("get_desktop")});
    xdotool({QStringLiteral("key"), QStringLiteral("super+d")});
    // A chord it does keep, handled after the first: once the next desktop
    // is current, the window manager has seen Super+D too.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+Right")});
    ASSERT_TRUE(Corvane::Testing::waitUntil(
        [&] { return xdotool({QStringLiteral("get_desktop")}) != desktop; }, std::chrono::seconds(30)));
    EXPECT_TRUE(showingDesktop().endsWith(QLatin1String("= 0"))) << showingDesktop().toStdString();
    xdotool({QStringLiteral("set_desktop"), desktop});
}

TEST(PrivateDesktop, WhatItsBusStartsSeesItsOwnDisplay)
{
    const QByteArray display = qgetenv("DISPLAY");
    ASSERT_FALSE(display.isEmpty());
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());

    // The accessibility bus's launcher, started on demand by the session bus,
    // publishes the bus's address on the root window of the display it sees.
    const QDBusReply<QString> address = bus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress")));
    ASSERT_TRUE(address.isValid()) << qPrintable(address.error().message());
    ASSERT_FALSE(address.value().isEmpty());

    const QDBusReply<uint> launcher = bus.interface()->servicePid(QStringLiteral("org.a11y.Bus"));
    ASSERT_TRUE(launcher.isValid()) << qPrintable(launcher.error().message());
    QFile environ(QStringLiteral("/proc/%1/environ").arg(launcher.value()));
    ASSERT_TRUE(environ.open(QIODevice::ReadOnly));
    EXPECT_TRUE(environ.readAll().split('\0').contains("DISPLAY=" + display));

    const std::string published = address.value().toStdString();
    QDeadlineTimer deadline(10'000);
    while (accessibilityBusOnRootWindow(display).toStdString() != published && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(accessibilityBusOnRootWindow(display).toStdString(), published);
}
