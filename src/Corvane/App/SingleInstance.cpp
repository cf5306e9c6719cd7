/*
 * Keeps one running process per session bus by owning a bus name, and turns later launches into
 * calls on that owner. claim() settles the role and has to come first: a primary stays exported on
 * the bus, while a secondary can hand its arguments over with forward(), which splits them through
 * batches() and calls Activate in the primary. Calls from other launches and from the desktop are
 * checked against BusCallLimit and then leave as the signals activated and actionRequested, so the
 * rest of the application needs no D-Bus code to react.
 */
#include "Corvane/App/SingleInstance.h"

#include "Corvane/App/DesktopActions.h"
#include "Corvane/App/DesktopApplicationAdaptor.h"

#include "Platform/DBus/BusCallLimit.h"
#include "Platform/Logging/Logger.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>

namespace Corvane {

namespace {

const Logger &log()
{
    // Built on first use, so it does not depend on the initialisation order of statics in other
    // translation units.
    static const Logger logger = Logger::make(QStringLiteral("App"));
    return logger;
}

// Applies to each call, not to the whole hand-over: three batches may block for up to 30 seconds.
constexpr int forwardTimeoutMs = 10000;

} // namespace

SingleInstance::SingleInstance(QString serviceName, QObject *parent)
    : QObject(parent)
    , m_serviceName(std::move(serviceName))
{
    // Owned by this object as its QObject parent, so it needs no delete. It must exist before
    // claim() exports the object, because ExportAdaptors publishes the adaptors found among its
    // children.
    new DesktopApplicationAdaptor(this);
}

SingleInstance::~SingleInstance()
{
    // Only a primary still has something on the bus; claim() leaves the flag false on its other
    // paths.
    if (!m_registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QString::fromLatin1(objectPath));
    bus.unregisterService(m_serviceName);
}

SingleInstance::Role SingleInstance::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        log().error(u"No session bus (%1) — running without the single-instance guard", pub(bus.lastError().message()));
        return Role::alone;
    }
    // The object first, so a second launch that sees the name can call it.
    if (!bus.registerObject(QString::fromLatin1(objectPath), this,
                            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAdaptors)) {
        log().error(u"Cannot serve the activation interface: %1", pub(bus.lastError().message()));
        return Role::alone;
    }
    // DontQueueService makes the answer final: a later launch is turned down at once instead of
    // waiting in line and inheriting the name when the primary exits.
    const auto reply = bus.interface()->registerService(m_serviceName, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_registered = true;
        return Role::primary;
    }
    // This process does not serve the name, so the object exported above is withdrawn again.
    bus.unregisterObject(QString::fromLatin1(objectPath));
    return Role::secondary;
}

// Splits the arguments in order, closing a batch before the argument that would break the item or
// byte limit. An argument too big on its own still gets a batch to itself.
QList<QStringList> SingleInstance::batches(const QStringList &arguments)
{
    // Half the byte limit leaves room for the counting's worst case (a
    // character that takes more bytes than estimated never pushes a batch
    // over it).
    constexpr qsizetype maxBytes = BusCallLimit::kMaxArgumentBytes / 2;
    QList<QStringList> result;
    QStringList batch;
    qsizetype bytes = 0;
    for (const QString &argument : arguments) {
        // A UTF-16 unit needs at most three bytes in UTF-8, and a surrogate pair takes four but
        // counts as six. The extra one covers the terminating zero, so 100 units count as 301.
        const qsizetype size = 3 * argument.size() + 1; // UTF-8 bytes at most
        if (!batch.isEmpty() && (batch.size() == BusCallLimit::kMaxListItems || bytes + size > maxBytes)) {
            result.append(batch);
            batch.clear();
            bytes = 0;
        }
        batch.append(argument);
        bytes += size;
    }
    // With no arguments the result is one empty batch, so forward() still makes a call and a plain
    // second launch reaches the primary.
    if (!batch.isEmpty() || result.isEmpty())
        result.append(batch);
    return result;
}

bool SingleInstance::forward(const QStringList &arguments)
{
    // A launch with many files (a file manager's whole selection) goes in
    // calls that each stay within what the running app takes from one call.
    for (const QStringList &batch : batches(arguments)) {
        QDBusMessage call = QDBusMessage::createMethodCall(m_serviceName, QString::fromLatin1(objectPath),
                                                           QString::fromLatin1(interfaceName),
                                                           QStringLiteral("Activate"));
        call << batch;
        // Blocking keeps the batches in order and lets the loop stop at the first error; batches
        // already answered stay delivered even though the result is false.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, forwardTimeoutMs);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            m_lastError = reply.errorMessage();
            return false;
        }
    }
    return true;
}

void SingleInstance::Activate(const QStringList &arguments)
{
    // message() and sendErrorReply() are meaningful only while a D-Bus call is being handled, so a
    // direct call from within the process skips the check.
    if (calledFromDBus()) {
        if (const QString refusal = BusCallLimit::refusal(message()); !refusal.isEmpty()) {
            log().error(u"Activation refused: %1", pub(refusal));
            sendErrorReply(QDBusError::InvalidArgs, refusal);
            return;
        }
    }
    log().info(u"Activated by another launch with %1 argument(s)", pub(arguments.size()));
    Q_EMIT activated(arguments);
}

void SingleInstance::openFromDesktop(const QStringList &uris)
{
    if (calledFromDBus()) {
        if (const QString refusal = BusCallLimit::refusal(message()); !refusal.isEmpty()) {
            log().error(u"Open refused: %1", pub(refusal));
            sendErrorReply(QDBusError::InvalidArgs, refusal);
            return;
        }
    }
    log().info(u"Asked by the desktop to open %1 item(s)", pub(uris.size()));
    // Shares the signal with Activate, so receivers get URIs and forwarded launch arguments the
    // same way.
    Q_EMIT activated(uris);
}

void SingleInstance::activateActionFromDesktop(const QString &name, const QVariantList &parameter)
{
    if (calledFromDBus()) {
        if (const QString refusal = BusCallLimit::refusal(message()); !refusal.isEmpty()) {
            log().error(u"Desktop action refused: %1", pub(refusal));
            sendErrorReply(QDBusError::InvalidArgs, refusal);
            return;
        }
    }
    // Checked for direct calls too, so actionRequested never carries an unknown name; only a bus
    // caller gets the error reply.
    if (!DesktopActions::isKnown(name)) {
        log().error(u"Unknown desktop action %1", name);
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Corvane has no action \"%1\".").arg(name));
        return;
    }
    log().info(u"Desktop action %1", pub(name));
    Q_EMIT actionRequested(name, parameter);
}

QString SingleInstance::BootState() const
{
    // The text provider is optional; until one is set, callers get an empty string.
    return m_bootStateText ? m_bootStateText() : QString();
}

} // namespace Corvane

#include "moc_SingleInstance.cpp"
