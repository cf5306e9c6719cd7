/*
 * Holds one meeting with the people heard in its transcript and derives the header's texts from
 * them on request. load() replaces both and emits changed(), after which the getters read the
 * meeting object afresh; the number of people is the one figure kept apart. Without a meeting the
 * getters return empty values instead of failing. Edits and navigation leave through two callbacks
 * given by the owner, one that saves the favourite flag and one that opens the meeting's page.
 */
#include "Corvane/Screens/Reading/TranscriptMeetingHeader.h"

#include "Corvane/Meetings/MeetingPlatformDisplayName.h"
#include "Corvane/Screens/Reading/ReadingFormat.h"
#include "Corvane/Screens/Reading/TranscriptReadingLog.h"
#include "Models/Meeting.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"

#include <QCoreApplication>
#include <QLocale>

namespace Corvane {

namespace {

const RoleTable<TranscriptMeetingHeader::Person> &headerPersonRoles()
{
    using Person = TranscriptMeetingHeader::Person;
    // Built once and shared by the constructor, which takes the role names, and load(), which
    // takes the rows, so names and values cannot drift apart.
    static const RoleTable<Person> roles{
        {"speakerId", [](const Person &p) { return uuidText(p.id); }},
        {"name", [](const Person &p) { return p.name; }},
        {"color", [](const Person &p) { return p.color; }},
    };
    return roles;
}

QVariantMap timeItem(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

} // namespace

TranscriptMeetingHeader::TranscriptMeetingHeader(Save save, QObject *parent)
    : QObject(parent)
    , m_save(std::move(save))
    , m_people(headerPersonRoles().names())
{
}

TranscriptMeetingHeader::~TranscriptMeetingHeader() = default;

void TranscriptMeetingHeader::setOpenMeeting(OpenMeeting open)
{
    m_openMeeting = std::move(open);
    Q_EMIT changed();
}

void TranscriptMeetingHeader::openMeeting()
{
    // QML can invoke this at any time, and both parts of the check matter: the log line
    // dereferences the meeting, and calling an empty std::function throws.
    if (!canOpenMeeting())
        return;
    transcriptReadingLog().debug(u"Open meeting %1", pub(uuidText(m_meeting->id())));
    m_openMeeting(m_meeting->persistentModelID());
}

void TranscriptMeetingHeader::load(std::shared_ptr<Meeting> meeting, const std::vector<Person> &people)
{
    m_meeting = std::move(meeting);
    std::vector<Person> shown;
    if (m_meeting) {
        for (size_t i = 0; i < people.size() && i < size_t(kShownPeople); ++i)
            shown.push_back(people[i]);
    }
    // Counts the whole list, not the capped rows: eight people give six rows and a count of 8.
    // Without a meeting it is zero, which also empties morePeopleText().
    m_peopleCount = m_meeting ? int(people.size()) : 0;
    m_people.setRows(headerPersonRoles().rows(shown, [](const Person &p) { return uuidText(p.id); }));
    Q_EMIT changed();
}

QString TranscriptMeetingHeader::headline() const
{
    if (!m_meeting)
        return QString();
    // A platform that is absent and one that is stored as empty text both end in the untitled
    // label.
    const QString platform = m_meeting->platform().value_or(QString());
    //% "Untitled meeting"
    return platform.isEmpty() ? qtTrId("meeting.untitled") : meetingPlatformDisplayName(platform);
}

bool TranscriptMeetingHeader::isFavorite() const
{
    return m_meeting && m_meeting->isFavorite();
}

QVariantList TranscriptMeetingHeader::times() const
{
    QVariantList items;
    if (!m_meeting)
        return items;
    if (const auto at = m_meeting->scheduledAt())
        //% "Scheduled"
        items << timeItem(qtTrId("transcript.meeting.scheduled"), timeText(*at));
    if (const auto at = m_meeting->startedAt())
        //% "Started"
        items << timeItem(qtTrId("transcript.meeting.started"), timeText(*at));
    if (const auto at = m_meeting->endedAt())
        //% "Ended"
        items << timeItem(qtTrId("transcript.meeting.ended"), timeText(*at));
    // Left out when the length is not positive, so a meeting that ended the moment it started
    // lists Started and Ended but no Duration.
    if (const auto length = durationText(m_meeting->startedAt(), m_meeting->endedAt()))
        //% "Duration"
        items << timeItem(qtTrId("transcript.meeting.duration"), *length);
    return items;
}

QString TranscriptMeetingHeader::morePeopleText() const
{
    if (m_peopleCount <= kShownPeople)
        return QString();
    // Nine people give "+3", with the number written in the default locale's digits.
    return u'+' + QLocale().toString(m_peopleCount - kShownPeople);
}

QString TranscriptMeetingHeader::liveSummary() const
{
    return m_meeting ? m_meeting->liveSummary().value_or(QString()) : QString();
}

QString TranscriptMeetingHeader::notes() const
{
    return m_meeting ? m_meeting->userNotes().value_or(QString()) : QString();
}

void TranscriptMeetingHeader::toggleFavorite()
{
    if (!m_meeting)
        return;
    // The save callback may make the page reload and call load(), which replaces m_meeting; this
    // copy keeps the meeting alive for the whole call.
    const auto meeting = m_meeting;
    const bool was = meeting->isFavorite();
    const bool saved = m_save(meeting, !was);
    transcriptReadingLog().info(u"Meeting favourite → %1 (%2)", pub(!was ? "on" : "off"),
                                pub(saved ? "saved" : "rolled back"));
    // Emitted after a failed save too, so that the star is read again from the meeting and shows
    // whichever flag it ended up with.
    Q_EMIT changed();
}

QString TranscriptMeetingHeader::timeText(const QDateTime &when, const QLocale &locale)
{
    return ReadingFormat::abbreviatedDateTime(when, locale);
}

std::optional<QString> TranscriptMeetingHeader::durationText(const std::optional<QDateTime> &startedAt,
                                                             const std::optional<QDateTime> &endedAt)
{
    if (!startedAt || !endedAt || !startedAt->isValid() || !endedAt->isValid())
        return std::nullopt;
    const double seconds = double(startedAt->msecsTo(*endedAt)) / 1000.0;
    // Turns down an end equal to or before the start.
    if (!(seconds > 0))
        return std::nullopt;
    // Qualified because the bare name would find this member instead of the formatter in the
    // namespace. A start at 10:00:00 and an end at 10:01:30 differ by 90000 ms, so it gets 90.0.
    return Corvane::durationText(seconds);
}

} // namespace Corvane

#include "moc_TranscriptMeetingHeader.cpp"
