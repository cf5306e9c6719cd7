/*
 * Keeps two cached values that the getters return without asking the desktop. The constructor
 * reads the animation switch from GSettings at once but asks the portal for the scheme without
 * waiting, so the scheme is "no preference" until an answer arrives. Later values from either
 * source go through setScheme() or setAnimations(), which drop repeats before emitting changed().
 * gio.h stands before the Qt headers because it uses "signals" as a member name, which Qt can
 * define as a macro.
 */
#include <gio/gio.h>

#include "Platform/Appearance/RealDesktopAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace Corvane {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

constexpr const char *kGnomeInterfaceSchema = "org.gnome.desktop.interface";
constexpr const char *kEnableAnimationsKey = "enable-animations";

// The portal's Read answers a variant that itself holds the value in a
// variant (older portals); unwrap as many layers as there are.
QVariant unwrap(QVariant value)
{
    // Each pass removes one layer, so a doubly wrapped value takes two and a bare one comes back
    // unchanged.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

DesktopAppearance::ColorScheme schemeFromPortal(const QVariant &raw)
{
    bool ok = false;
    const uint value = unwrap(raw).toUInt(&ok);
    if (!ok)
        return DesktopAppearance::ColorScheme::NoPreference;
    switch (value) {
    case 1:
        return DesktopAppearance::ColorScheme::Dark;
    case 2:
        return DesktopAppearance::ColorScheme::Light;
    // Zero lands here, and so does a number this code does not know, such as 3.
    default:
        return DesktopAppearance::ColorScheme::NoPreference;
    }
}

} // namespace

// GNOME's interface settings, when the schema is installed. GSettings emits
// its change signal from the GLib main context, which Qt's event dispatcher
// runs on Linux.
struct RealDesktopAppearance::GnomeSettings
{
    GSettings *settings = nullptr;
    gulong handler = 0;

    // The handler goes before the reference: if something else still held the settings object, a
    // later signal would otherwise call into a destroyed owner.
    ~GnomeSettings()
    {
        if (settings) {
            if (handler)
                g_signal_handler_disconnect(settings, handler);
            g_object_unref(settings);
        }
    }
};

RealDesktopAppearance::RealDesktopAppearance(QObject *parent)
    : DesktopAppearance(parent)
    , m_log(Logger::make(QStringLiteral("DesktopAppearance")))
{
    // g_settings_new() aborts the program when the schema is not installed, and reading an unknown
    // key is fatal too, so both are looked up first. If either is absent, m_animations stays
    // nullopt.
    if (GSettingsSchemaSource *source = g_settings_schema_source_get_default()) {
        if (GSettingsSchema *schema = g_settings_schema_source_lookup(source, kGnomeInterfaceSchema, TRUE)) {
            const bool hasKey = g_settings_schema_has_key(schema, kEnableAnimationsKey);
            g_settings_schema_unref(schema);
            if (hasKey) {
                m_gnome = std::make_unique<GnomeSettings>();
                m_gnome->settings = g_settings_new(kGnomeInterfaceSchema);
                // Set directly, not through setAnimations(): nobody can be connected to changed()
                // during construction.
                m_animations = g_settings_get_boolean(m_gnome->settings, kEnableAnimationsKey) != FALSE;
                // The part after "::" limits the signal to this one key; the returned id is what
                // the destructor disconnects.
                m_gnome->handler = g_signal_connect(m_gnome->settings, "changed::enable-animations",
                                                    G_CALLBACK(+[](GSettings *settings, gchar *key, gpointer self) {
                                                        static_cast<RealDesktopAppearance *>(self)->setAnimations(
                                                            g_settings_get_boolean(settings, key) != FALSE);
                                                    }),
                                                    this);
            }
        }
    }

    // The bus comes last, so returning early here leaves the animation setting already in place.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        m_log.info(u"No session bus: the colour scheme has no preference");
        return;
    }
    // Subscribing before the first read means a change made while that read is pending is still
    // heard.
    bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    readPortal();
}

// Defined here because destroying m_gnome needs the complete GnomeSettings type, which the header
// only declares.
RealDesktopAppearance::~RealDesktopAppearance() = default;

void RealDesktopAppearance::readPortal()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                       QStringLiteral("Read"));
    call << kAppearanceGroup << kColorSchemeKey;
    // Asynchronous: an absent or hung portal must not hold up the first window.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    // With this object as parent and context, destroying it drops a pending answer instead of
    // running the lambda on a dead object.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        // The watcher is still emitting finished, so it must not be deleted directly.
        finished->deleteLater();
        const QDBusPendingReply<QVariant> reply = *finished;
        // A call unanswered after 2000 ms also ends here; m_scheme keeps its value.
        if (reply.isError()) {
            m_log.info(u"The settings portal did not answer the colour scheme: %1", pub(reply.error().message()));
            return;
        }
        setScheme(schemeFromPortal(reply.value()));
    });
}

void RealDesktopAppearance::onPortalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    // The portal sends this signal for other settings too, so both names must match.
    if (group == kAppearanceGroup && key == kColorSchemeKey)
        setScheme(schemeFromPortal(value.variant()));
}

void RealDesktopAppearance::setScheme(ColorScheme scheme)
{
    if (scheme == m_scheme)
        return;
    // Stored before the signal, so a slot that calls colorScheme() sees the new value.
    m_scheme = scheme;
    Q_EMIT changed();
}

void RealDesktopAppearance::setAnimations(std::optional<bool> enabled)
{
    // nullopt and false compare as different, so going from unknown to "off" counts as a change.
    if (enabled == m_animations)
        return;
    m_animations = enabled;
    Q_EMIT changed();
}

} // namespace Corvane

#include "moc_RealDesktopAppearance.cpp"
