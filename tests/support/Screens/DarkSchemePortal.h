#pragma once

// The desktop's settings portal, as far as the colour scheme goes, on the
// test's session bus: it says "prefer dark" (1) to every reader, so a
// program started while it is registered draws in the dark palette.
//
//   DarkSchemePortal portal;
//   if (!portal.registered()) GTEST_SKIP() << "the session already has a settings portal";

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

namespace Corvane::Testing {

class DarkSchemePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    DarkSchemePortal()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        m_registered = bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                          QDBusConnection::ExportAllSlots)
            && bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~DarkSchemePortal() override
    {
        if (!m_registered)
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    }

    bool registered() const { return m_registered; }

public Q_SLOTS:
    QDBusVariant Read(const QString &group, const QString &key)
    {
        if (group == u"org.freedesktop.appearance" && key == u"color-scheme")
            return QDBusVariant(QVariant::fromValue(QDBusVariant(uint(1))));
        return QDBusVariant(QVariant(QString()));
    }

private:
    bool m_registered = false;
};

} // namespace Corvane::Testing
