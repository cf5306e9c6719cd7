/*
 * Passes the desktop's D-Bus calls on to the SingleInstance it is attached to; it keeps no
 * requests and checks nothing itself.
 */
#include "Corvane/App/DesktopApplicationAdaptor.h"

#include "Corvane/App/SingleInstance.h"
#include "Platform/Logging/Logger.h"

namespace Corvane {

// The instance is also the QObject parent: Qt looks for adaptors among the children of the object
// registered on the bus, and the parent deletes this one.
DesktopApplicationAdaptor::DesktopApplicationAdaptor(SingleInstance *instance)
    : QDBusAbstractAdaptor(instance)
    , m_instance(instance)
{
}

void DesktopApplicationAdaptor::Activate(const QVariantMap &platformData)
{
    Q_UNUSED(platformData)
    Logger::make(QStringLiteral("App")).info(u"Activated by the desktop");
    Q_EMIT m_instance->activated({});
}

void DesktopApplicationAdaptor::Open(const QStringList &uris, const QVariantMap &platformData)
{
    Q_UNUSED(platformData)
    m_instance->openFromDesktop(uris);
}

void DesktopApplicationAdaptor::ActivateAction(const QString &name, const QVariantList &parameter,
                                               const QVariantMap &platformData)
{
    Q_UNUSED(platformData)
    m_instance->activateActionFromDesktop(name, parameter);
}

} // namespace Corvane

#include "moc_DesktopApplicationAdaptor.cpp"
