#pragma once

// The running instance's Activate call (what a second launch or the desktop
// sends), made from a bus connection of its own, as another process would.

#include "Corvane/App/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QString>
#include <QStringList>

namespace Corvane::Testing {

inline QDBusPendingCall callActivate(const QString &serviceName, const QStringList &arguments,
                                     const QString &connectionName)
{
    QDBusConnection caller = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, QString::fromLatin1(SingleInstance::objectPath),
                                                       QString::fromLatin1(SingleInstance::interfaceName),
                                                       QStringLiteral("Activate"));
    call << arguments;
    return caller.asyncCall(call, 60'000);
}

} // namespace Corvane::Testing
