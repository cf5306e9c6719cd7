/*
 * Shows one speaker: a header, and the lines they spoke grouped by transcript. The list model
 * calls refresh(), which reads the speaker and its segments, updates the header's members, signals
 * speakerChanged when something visible differs, and returns one row per transcript. The header
 * getters and editor() work from the speaker that the last successful refresh() stored.
 * openSegment() looks the transcript up afresh, leaves the segment's id with the coordinator and
 * then navigates.
 */
#include "Corvane/Screens/People/PersonDetailViewModel.h"

#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/Screens/People/SpeakerEditViewModel.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Text/UnicodeText.h"
#include "Platform/TextFormat.h"

#include <QHash>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace Corvane {

namespace {

const Logger &personDetailLog()
{
    static const Logger logger = Logger::make(QStringLiteral("PersonDetail"));
    return logger;
}

// One row of the list: a transcript and this speaker's segments in it. groupsOf() creates a group
// together with its first segment, so none is empty.
struct Group
{
    std::shared_ptr<Transcript> transcript;
    std::vector<std::shared_ptr<Segment>> segments;
};

// Falls back to the untitled text both when the transcript has no recording and when the
// recording's title is empty.
QString groupTitle(const Transcript &transcript)
{
    const auto recording = transcript.recording();
    if (recording && !recording->title().isEmpty())
        return recording->title();
    //% "Untitled transcript"
    return qtTrId("transcript.untitled");
}

QVariantList segmentMaps(const Group &group)
{
    QVariantList list;
    for (const auto &segment : group.segments) {
        list.append(
            QVariantMap{{QStringLiteral("segmentId"), uuidText(segment->id())},
                        {QStringLiteral("timestamp"), PersonDetailViewModel::timestamp(segment->startSeconds())},
                        {QStringLiteral("excerpt"), PersonDetailViewModel::excerpt(segment->text())},
                        {QStringLiteral("isFavorite"), segment->isFavorite()}});
    }
    return list;
}

const RoleTable<Group> &groupRoles()
{
    static const RoleTable<Group> table{
        {"transcriptId", [](const Group &g) { return uuidText(g.transcript->id()); }},
        {"title", [](const Group &g) { return groupTitle(*g.transcript); }},
        {"segments", [](const Group &g) { return segmentMaps(g); }},
    };
    return table;
}

// Groups segments by transcript, newest transcript first, with the segments of each in order of
// start time. Segments without a transcript are left out of the rows, though refresh() still
// counts them in m_segmentCount.
std::vector<Group> groupsOf(const std::vector<std::shared_ptr<Segment>> &segments)
{
    std::vector<Group> groups;
    // Maps a transcript's row id to its position in groups, so each segment finds its group
    // without a search. The positions hold only until groups is sorted, after which the map is no
    // longer used.
    QHash<qint64, size_t> index;
    for (const auto &segment : segments) {
        const auto transcript = segment->transcript();
        if (!transcript)
            continue;
        const qint64 key = transcript->persistentModelID().rowId;
        const auto found = index.constFind(key);
        if (found == index.constEnd()) {
            // The size before the push is the index the new group is about to get, so this has to
            // come first.
            index.insert(key, groups.size());
            groups.push_back({transcript, {segment}});
        } else {
            groups[*found].segments.push_back(segment);
        }
    }
    for (Group &group : groups) {
        // Stable, so segments that start at the same second value keep the order they were read
        // in.
        std::stable_sort(group.segments.begin(), group.segments.end(),
                         [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
        return a.transcript->createdAt() > b.transcript->createdAt();
    });
    return groups;
}

} // namespace

PersonDetailViewModel::PersonDetailViewModel(ModelContext &context, std::optional<PersistentIdentifier> speakerId,
                                             ScreenNavigator *navigator, AppCoordinator *coordinator, QObject *parent)
    : ViewModel(parent)
    , m_context(context)
    , m_speakerId(std::move(speakerId))
    , m_navigator(navigator)
    , m_coordinator(coordinator)
    , m_groups(context.container(),
               {Speaker::entity().name, Segment::entity().name, Transcript::entity().name, Recording::entity().name},
               groupRoles().names(), [this] { return refresh(); })
{
    m_groups.refetch();
}

PersonDetailViewModel::~PersonDetailViewModel() = default;

std::vector<RowListModel::Row> PersonDetailViewModel::refresh()
{
    std::shared_ptr<Speaker> speaker;
    std::vector<std::shared_ptr<Segment>> segments;
    // Without a speaker id nothing is read, and the page ends up with no speaker, a count of 0 and
    // no rows.
    if (m_speakerId) {
        // Everything that can raise a StoreError here works on locals, so after a failure
        // m_speaker, m_segmentCount and m_shown still hold the previous values.
        try {
            speaker = m_context.model<Speaker>(*m_speakerId);
            if (speaker && speaker->isUser()) {
                // The user is one person, however many sessions made a
                // speaker for them: their page holds the lines of all.
                for (const auto &user : m_context.fetch<Speaker>()) {
                    if (!user->isUser())
                        continue;
                    const auto said = user->segments();
                    segments.insert(segments.end(), said.begin(), said.end());
                }
            } else if (speaker) {
                segments = speaker->segments();
            }
        } catch (const StoreError &error) {
            personDetailLog().error(u"Reading the speaker failed: %1", pub(error.message()));
            throw; // the rows stay as they were
        }
    }
    // Set before speakerChanged is emitted, because name(), colorHex() and avatarSymbol() read
    // m_speaker when a listener asks for them.
    m_speaker = speaker;
    m_segmentCount = int(segments.size());
    // What the header shows; nothing when there is no speaker.
    const QString shown = speaker ? QStringList{QStringLiteral("speaker"), speaker->name(), speaker->color(),
                                                speaker->avatarSymbol(), QString::number(m_segmentCount)}
                                        .join(QChar(0))
                                  : QString();
    // The joined text is a fingerprint of the header. The null character between the fields keeps
    // their borders apart, so "ab" and "c" differ from "a" and "bc", and the leading word keeps a
    // speaker with blank fields different from no speaker at all.
    if (shown != m_shown) {
        m_shown = shown;
        Q_EMIT speakerChanged();
    }
    const auto groups = groupsOf(segments);
    return groupRoles().rows(groups, [](const Group &g) { return uuidText(g.transcript->id()); });
}

QString PersonDetailViewModel::name() const
{
    return m_speaker ? m_speaker->name() : QString();
}

QString PersonDetailViewModel::title() const
{
    // Unlike name(), which returns the stored text, the title is trimmed, and it covers both a
    // blank name and a missing speaker.
    const QString trimmed = name().trimmed();
    //% "Unnamed Speaker"
    return trimmed.isEmpty() ? qtTrId("personDetail.untitled") : trimmed;
}

QString PersonDetailViewModel::colorHex() const
{
    return m_speaker ? m_speaker->color() : QString();
}

QString PersonDetailViewModel::avatarSymbol() const
{
    return m_speaker ? m_speaker->avatarSymbol() : QString();
}

bool PersonDetailViewModel::canOpenTranscripts() const
{
    return m_navigator && m_navigator->canOpen(QStringLiteral("transcript"));
}

void PersonDetailViewModel::openSegment(const QString &transcriptId, const QString &segmentId)
{
    personDetailLog().info(u"Open transcript %1 from PersonDetail", pub(transcriptId));
    if (!canOpenTranscripts())
        return;
    const QUuid id(transcriptId);
    // Stays empty for a malformed id, a failed read and a deleted transcript alike, so all three
    // end at the same return below.
    std::vector<std::shared_ptr<Transcript>> found;
    try {
        if (!id.isNull())
            found = m_context.fetch<Transcript>({Transcript::Keys::id == id, {}, {}, {}});
    } catch (const StoreError &error) {
        personDetailLog().error(u"Reading the transcript failed: %1", pub(error.message()));
    }
    if (found.empty())
        return; // deleted since the list was drawn; the list follows
    // Handed over before open(), so that the id is already in place when the transcript's page is
    // opened. Without a coordinator the page still opens, just with no segment pending.
    if (m_coordinator)
        m_coordinator->setPendingSegmentID(QUuid(segmentId));
    m_navigator->open({QStringLiteral("transcript"), found.front()->persistentModelID()});
}

SpeakerEditViewModel *PersonDetailViewModel::editor()
{
    if (!m_speaker)
        return nullptr;
    // This object keeps ownership of the editor. Each call replaces the previous one, so a pointer
    // returned earlier must not be used after the next call.
    m_editor = std::make_unique<SpeakerEditViewModel>(m_context, m_speaker, m_nameSources);
    personDetailLog().debug(u"Editing speaker %1", pub(uuidText(m_speaker->id())));
    return m_editor.get();
}

QString PersonDetailViewModel::timestamp(double seconds)
{
    // NaN, infinities and negative values all become 0, which also keeps the conversion to an
    // integer below well defined for them.
    const double clamped = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    // Rounding comes before the split so that it carries over: 59.6 becomes 60 and shows as 1:00,
    // not 0:60. With ties to even, 2.5 gives 2 and 3.5 gives 4.
    const auto total = static_cast<long long>(std::nearbyint(clamped)); // ties to even
    const long long hours = total / 3600;
    // Minutes within the hour: 3725 seconds are 62 whole minutes, 62 % 60 is 2, and the result is
    // 1:02:05. Below an hour the minutes are not padded, so 65 gives 1:05.
    const long long minutes = total / 60 % 60;
    const long long secs = total % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(secs, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QLatin1Char('0'));
}

QString PersonDetailViewModel::excerpt(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Counts graphemes rather than QChars, so an emoji or a letter with combining marks is not cut
    // in half. Text of exactly kExcerptLength is returned whole; longer text keeps that many
    // graphemes and gains the ellipsis on top.
    if (UnicodeText::graphemeCount(trimmed) <= kExcerptLength)
        return trimmed;
    return UnicodeText::prefix(trimmed, kExcerptLength) + QChar(0x2026);
}

} // namespace Corvane

#include "moc_PersonDetailViewModel.cpp"
