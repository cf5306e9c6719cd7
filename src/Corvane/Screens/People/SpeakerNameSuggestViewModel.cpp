/*
 * Turns typed text, an offered attendee or a found contact into one chosen() signal. Edits of the
 * query restart a single-shot timer, whose timeout starts a search; its answer counts only while
 * its ticket is the newest, and then replaces the stored matches and the visible rows together.
 * Reading and requesting the permission both end in setStatus(), and the status stays
 * NotDetermined until start() or a request has brought an answer.
 */
#include "Corvane/Screens/People/SpeakerNameSuggestViewModel.h"

#include "Integrations/MeetingHooks/ContactsAttendeeMatcher.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Logging/Logger.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace Corvane {

namespace {

const Logger &speakerNameSuggestPickerLog()
{
    static const Logger logger = Logger::make(QStringLiteral("SpeakerNameSuggestPicker"));
    return logger;
}

// The side of a contact's photo, in pixels: twice the 32 points it is drawn
// at, so it stays sharp on a double-density screen.
constexpr int thumbnailSide = 64;

// A contact's photo as the view shows it: the centre square of the picture
// in a circle, outside it transparent (PNG). Nothing when the data is not an
// image.
QString thumbnailUrl(const std::optional<QByteArray> &data)
{
    if (!data || data->isEmpty())
        return {};
    const QImage photo = QImage::fromData(*data);
    if (photo.isNull())
        return {};
    // The shorter side sets the square. A photo of 300 by 200 gives side 200 at offset (50, 0), so
    // 50 pixels go on the left and on the right before it is scaled to 64 by 64.
    const int side = std::min(photo.width(), photo.height());
    const QImage square = photo.copy((photo.width() - side) / 2, (photo.height() - side) / 2, side, side)
                              .scaled(thumbnailSide, thumbnailSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage round(thumbnailSide, thumbnailSide, QImage::Format_ARGB32_Premultiplied);
    // The pixels of a new QImage are uninitialised, so without this fill the corners outside the
    // circle would hold garbage instead of being transparent.
    round.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before the image is written out below, so all
        // drawing is complete by then.
        QPainter painter(&round);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, thumbnailSide, thumbnailSide));
        painter.setClipPath(circle);
        painter.drawImage(0, 0, square);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    round.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The constructor takes the model's role names from this table and setContacts() takes the row
// values from it, so names and values cannot drift apart.
const RoleTable<ContactMatch> &contactRoles()
{
    static const RoleTable<ContactMatch> table{
        {"identifier", [](const ContactMatch &c) { return c.identifier; }},
        {"displayName", [](const ContactMatch &c) { return c.displayName; }},
        {"organizationName", [](const ContactMatch &c) { return c.organizationName.value_or(QString()); }},
        {"thumbnail", [](const ContactMatch &c) { return thumbnailUrl(c.thumbnailImageData); }},
    };
    return table;
}

} // namespace

SpeakerNameSuggestViewModel::SpeakerNameSuggestViewModel(QString currentName, SpeakerNameSources sources,
                                                         QStringList attendeeNames, QObject *parent)
    : ViewModel(parent)
    , m_sources(std::move(sources))
    , m_attendeeNames(std::move(attendeeNames))
    , m_draftName(std::move(currentName))
    , m_results(contactRoles().names())
{
    // Single shot, and started again by each edit: edits at 0, 100 and 200 ms lead to one search
    // at about 450 ms. Qt's default coarse timer may be off by 5 percent, the precise one keeps to
    // the millisecond where it can.
    m_debounce.setSingleShot(true);
    m_debounce.setTimerType(Qt::PreciseTimer);
    m_debounce.setInterval(kDebounceMilliseconds);
    connect(&m_debounce, &QTimer::timeout, this, &SpeakerNameSuggestViewModel::search);
}

SpeakerNameSuggestViewModel::~SpeakerNameSuggestViewModel() = default;

void SpeakerNameSuggestViewModel::setDraftName(const QString &value)
{
    if (m_draftName == value)
        return;
    m_draftName = value;
    Q_EMIT draftNameChanged();
}

void SpeakerNameSuggestViewModel::setContactsQuery(const QString &value)
{
    // Setting the same text again neither drops a running search's answer nor restarts the wait.
    if (m_contactsQuery == value)
        return;
    m_contactsQuery = value;
    Q_EMIT contactsQueryChanged();
    // A pending search and a running one's answer are both for an older text.
    m_search.drop();
    m_debounce.start();
}

void SpeakerNameSuggestViewModel::setStatus(PermissionStatus permission)
{
    // Whatever is neither notDetermined nor denied counts as Granted, so a value added to
    // PermissionStatus would show the search unless it is handled here.
    const ContactsStatus next = permission == PermissionStatus::notDetermined ? ContactsStatus::NotDetermined
        : permission == PermissionStatus::denied                              ? ContactsStatus::Denied
                                                                              : ContactsStatus::Granted;
    if (m_status == next)
        return;
    m_status = next;
    Q_EMIT contactsStatusChanged();
}

void SpeakerNameSuggestViewModel::start()
{
    speakerNameSuggestPickerLog().debug(
        u"Name suggestions shown: %1 attendee(s), contacts %2", pub(qint64(m_attendeeNames.size())),
        pub(m_sources.offersContacts() ? QStringLiteral("offered") : QStringLiteral("not offered")));
    if (!m_sources.permissions)
        return;
    // The work captures the service pointer by value and not the view model; only the continuation
    // touches this object.
    run([permissions = m_sources.permissions] { return permissions->status(PermissionKind::contacts); },
        [this](PermissionStatus status) { setStatus(status); });
}

// Follows the same path as start(), but asks for the permission instead of reading it, so a
// refusal updates the section just as a grant does.
void SpeakerNameSuggestViewModel::requestAccess()
{
    if (!m_sources.permissions)
        return;
    run([permissions = m_sources.permissions] { return permissions->request(PermissionKind::contacts); },
        [this](PermissionStatus status) { setStatus(status); });
}

void SpeakerNameSuggestViewModel::openSettings()
{
    // The section keeps what it shows until the picker is opened again.
    if (m_sources.permissions)
        m_sources.permissions->openSystemSettings(PermissionKind::contacts);
}

void SpeakerNameSuggestViewModel::search()
{
    if (!m_sources.contacts)
        return;
    // Only the newest search's answer shows: an older one, found or failed,
    // neither replaces nor wipes what a newer one found.
    const auto ticket = m_search.begin();
    // The query is copied into the work, so an edit made while the search runs cannot change what
    // it looks for.
    run([contacts = m_sources.contacts, query = m_contactsQuery] { return contacts->searchContacts(query); },
        [this, ticket](QList<ContactMatch> matches) {
            const bool current = m_search.isCurrent(ticket);
            speakerNameSuggestPickerLog().debug(
                u"Contact search found %1 contact(s)%2", pub(qint64(matches.size())),
                pub(current ? QString() : QStringLiteral(", dropped for a newer query")));
            if (current)
                setContacts({matches.begin(), matches.end()});
            Q_EMIT searchFinished();
        },
        [this, ticket](const std::exception &) {
            // The matcher logs its own failure.
            if (m_search.isCurrent(ticket))
                setContacts({});
            Q_EMIT searchFinished();
        });
}

// The matches and the rows must be replaced together, because chooseContact() looks up the
// identifier of a visible row in m_contacts.
void SpeakerNameSuggestViewModel::setContacts(std::vector<ContactMatch> value)
{
    m_contacts = std::move(value);
    m_results.setRows(contactRoles().rows(m_contacts, [](const ContactMatch &c) { return c.identifier; }));
}

void SpeakerNameSuggestViewModel::saveTypedName()
{
    const QString name = m_draftName.trimmed();
    // canSave only informs the view, so a call with a blank field has to be stopped here as well.
    if (name.isEmpty())
        return;
    Q_EMIT chosen(name, QString());
}

void SpeakerNameSuggestViewModel::chooseAttendee(const QString &name)
{
    // The comparison is exact and case-sensitive: with "Ana" offered, "ana" emits nothing.
    if (!m_attendeeNames.contains(name))
        return;
    Q_EMIT chosen(name, QString());
}

// Searches the current matches, so a row that a newer search has meanwhile replaced finds nothing
// and no signal is sent. The name is taken from the stored match, not from the view.
void SpeakerNameSuggestViewModel::chooseContact(const QString &identifier)
{
    for (const auto &contact : m_contacts) {
        if (contact.identifier == identifier) {
            // The identifier is logged through priv(), not pub() like the counts and states above,
            // because it points to one person's entry.
            speakerNameSuggestPickerLog().info(u"Speaker named from contact %1", priv(contact.identifier));
            Q_EMIT chosen(nameOf(contact), contact.identifier);
            return;
        }
    }
}

// A given name "Ana" with display name "Ana Example" yields "Ana"; an empty given name with
// display name "Front Desk" yields "Front Desk".
QString SpeakerNameSuggestViewModel::nameOf(const ContactMatch &contact)
{
    return contact.givenName.isEmpty() ? contact.displayName : contact.givenName;
}

} // namespace Corvane

#include "moc_SpeakerNameSuggestViewModel.cpp"
