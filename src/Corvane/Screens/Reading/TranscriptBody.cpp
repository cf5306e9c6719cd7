/*
 * Keeps the built transcript blocks and publishes them, and the single segments, as rows of two
 * list models. The source, the playhead and the video's segment are asked for through hooks
 * whenever they are needed. showBlocks() takes over a finished build and showSegments() fills the
 * segment rows. followPlayhead() then compares what lies under the playhead with the indices last
 * published and changes rows only when they differ. Those remembered indices refer to the current
 * blocks and source, so new content has to pass through the show methods first.
 */
#include "Corvane/Screens/Reading/TranscriptBody.h"

#include "Corvane/Screens/Reading/ReadingFormat.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"

#include <algorithm>

namespace Corvane {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("TranscriptReading"));
    return logger;
}

QString kindOf(const TranscriptBlock &block)
{
    // The cases follow the order of the alternatives in TranscriptBlock; a change to that order
    // must be made here too.
    switch (block.index()) {
    case 0:
        return QStringLiteral("paragraph");
    case 1:
        return QStringLiteral("marker");
    default:
        return QStringLiteral("takeBreak");
    }
}

template<typename T>
const T *as(const TranscriptBlock &block)
{
    return std::get_if<T>(&block);
}

// One table serves all three kinds of block, so each role must answer for each kind: a role that a
// block lacks gives an empty string, false, 0 or an empty list. The table is built once, at first
// use.
const RoleTable<TranscriptBlock> &transcriptBlockRoles()
{
    static const RoleTable<TranscriptBlock> roles{
        {"kind", [](const TranscriptBlock &b) { return kindOf(b); }},
        {"blockId", [](const TranscriptBlock &b) { return uuidText(blockId(b)); }},
        {"timecode",
         [](const TranscriptBlock &b) {
             if (const auto *p = as<ParagraphData>(b))
                 return p->timecode;
             if (const auto *m = as<MarkerData>(b))
                 return m->timecode;
             // With paragraphs and markers handled above, only a take break is left. std::get
             // would throw for any further alternative added to the variant.
             return std::get<TakeBreakData>(b).startTimecode;
         }},
        {"speakerTag",
         [](const TranscriptBlock &b) {
             const auto *p = as<ParagraphData>(b);
             return QVariant(p ? p->speakerTag : QString());
         }},
        {"speakerColor",
         [](const TranscriptBlock &b) {
             const auto *p = as<ParagraphData>(b);
             // An invalid QColor would give its name as black, so it is passed on as an empty
             // string instead.
             return QVariant(p && p->speakerColor.isValid() ? p->speakerColor.name() : QString());
         }},
        {"body",
         [](const TranscriptBlock &b) {
             const auto *p = as<ParagraphData>(b);
             return QVariant(p ? p->body : QString());
         }},
        {"isCurrent",
         [](const TranscriptBlock &b) {
             const auto *p = as<ParagraphData>(b);
             return QVariant(p && p->isCurrent);
         }},
        {"label",
         [](const TranscriptBlock &b) {
             const auto *m = as<MarkerData>(b);
             return QVariant(m ? m->label : QString());
         }},
        {"takeIndex",
         [](const TranscriptBlock &b) {
             const auto *t = as<TakeBreakData>(b);
             return QVariant(t ? t->takeIndex : qint64(0));
         }},
        {"segmentIds",
         [](const TranscriptBlock &b) {
             QStringList ids;
             if (const auto *p = as<ParagraphData>(b)) {
                 for (const QUuid &id : p->segmentIDs)
                     ids << uuidText(id);
             }
             return QVariant(ids);
         }},
    };
    return roles;
}

// What one segment row is made from. The pointers are borrowed from the block source and need to
// hold only while the rows are being made; `speaker` is null for an unassigned segment.
struct SegmentRowValue
{
    const BlockSegment *segment;
    const BlockSpeaker *speaker;
    bool isFavorite;
    bool isCurrent;
};

const RoleTable<SegmentRowValue> &transcriptSegmentRoles()
{
    static const RoleTable<SegmentRowValue> roles{
        {"segmentId", [](const SegmentRowValue &v) { return uuidText(v.segment->id); }},
        {"startSeconds", [](const SegmentRowValue &v) { return v.segment->startSeconds; }},
        {"text", [](const SegmentRowValue &v) { return v.segment->text; }},
        {"isIgnored", [](const SegmentRowValue &v) { return v.segment->isIgnored; }},
        {"isFavorite", [](const SegmentRowValue &v) { return v.isFavorite; }},
        {"isCurrent", [](const SegmentRowValue &v) { return v.isCurrent; }},
        {"speakerId", [](const SegmentRowValue &v) { return v.speaker ? uuidText(v.speaker->id) : QString(); }},
        {"speakerName", [](const SegmentRowValue &v) { return v.speaker ? v.speaker->name : QString(); }},
        {"speakerColor",
         [](const SegmentRowValue &v) {
             return v.speaker ? ReadingFormat::speakerColor(v.speaker->color) : QString();
         }},
    };
    return roles;
}

// A lasting empty source, so that source() can return a reference even when nothing is shown. Its
// offset is 0 and it has no segments.
const BlockSource &noSource()
{
    static const BlockSource none;
    return none;
}

} // namespace

TranscriptBody::TranscriptBody(Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
    , m_blocks(transcriptBlockRoles().names())
    , m_segments(transcriptSegmentRoles().names())
{
}

TranscriptBody::~TranscriptBody() = default;

const BlockSource &TranscriptBody::source() const
{
    // Both a missing hook and a null result count as no source. The hook is asked on each call, so
    // a reference from here should not be kept past a change of source.
    const BlockSource *shown = m_hooks.source ? m_hooks.source() : nullptr;
    return shown ? *shown : noSource();
}

int TranscriptBody::segmentCount() const
{
    return int(source().segments.size());
}

void TranscriptBody::setBodyMode(BodyMode mode)
{
    if (mode == m_bodyMode)
        return;
    m_bodyMode = mode;
    // The mode must be stored first, because showSegments() fills rows only in segment mode. The
    // signal comes last, so listeners find the rows in place.
    showSegments();
    Q_EMIT bodyModeChanged();
}

void TranscriptBody::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

void TranscriptBody::setScrollTarget(const QString &id)
{
    if (id == m_scrollTarget)
        return;
    m_scrollTarget = id;
    Q_EMIT scrollTargetChanged();
}

void TranscriptBody::scrollTo(const QString &id)
{
    // setScrollTarget() ignores an unchanged id, so the target is cleared first; otherwise a
    // second request for the same block would send no signal.
    setScrollTarget(QString());
    setScrollTarget(id);
}

std::vector<RowListModel::Row> TranscriptBody::blockRows(const std::vector<TranscriptBlock> &blocks)
{
    // The key function returns an empty string because the key is filled in below, which saves
    // turning each id into text twice.
    std::vector<RowListModel::Row> rows = transcriptBlockRoles().rows(blocks, [](const TranscriptBlock &) { return QString(); });
    // The key is the blockId role's value, made once.
    const int idRole = int(transcriptBlockRoles().names().indexOf("blockId"));
    for (RowListModel::Row &row : rows)
        row.key = row.values.at(idRole).toString();
    return rows;
}

// `rows` must have been made from these same blocks. They are used as they are only if they still
// fit the playhead; otherwise they are made again here.
void TranscriptBody::showBlocks(std::vector<TranscriptBlock> blocks, std::vector<RowListModel::Row> rows)
{
    m_built = std::move(blocks);
    // Blocks may have been built for an earlier playhead. If one was built at 9.8 and is shown at
    // 10.1, a paragraph ending at 10 has lost its mark, and the rows that came with it still say
    // it is current.
    const bool marksMoved = markCurrentParagraphs();
    if (!marksMoved && rows.size() == m_built.size())
        m_blocks.setRows(std::move(rows));
    else
        m_blocks.setRows(blockRows(m_built));
    Q_EMIT blocksBuilt();
}

// Brings the flags in m_built up to date and returns whether one changed. It also records the
// current paragraphs as published, so a caller must hand matching rows to the model afterwards, or
// followPlayhead() will see no difference to repair.
bool TranscriptBody::markCurrentParagraphs()
{
    const double playhead = m_hooks.playhead();
    const double shifted = playhead + source().startTimestampOffset; // the paragraphs' time
    bool moved = false;
    for (TranscriptBlock &block : m_built) {
        if (auto *paragraph = std::get_if<ParagraphData>(&block)) {
            const bool current = paragraph->startSeconds <= shifted && shifted < paragraph->endSeconds;
            moved = moved || current != paragraph->isCurrent;
            paragraph->isCurrent = current;
        }
    }
    m_publishedParagraphs = currentParagraphs(playhead);
    return moved;
}

void TranscriptBody::publishBlocks()
{
    // Reads the playhead from the hook again, so the hook must already give the new position when
    // followPlayhead() is called.
    markCurrentParagraphs();
    m_blocks.setRows(blockRows(m_built));
}

std::vector<int> TranscriptBody::currentParagraphs(double playhead) const
{
    // Paragraph spans are shifted by the display offset, the playhead is not.
    const double shifted = playhead + source().startTimestampOffset;
    // Indices into m_built, in ascending order. There can be several when spans overlap, and none
    // in a pause.
    std::vector<int> current;
    for (size_t i = 0; i < m_built.size(); ++i) {
        if (const auto *paragraph = std::get_if<ParagraphData>(&m_built[i]);
            paragraph && paragraph->startSeconds <= shifted && shifted < paragraph->endSeconds)
            current.push_back(int(i));
    }
    return current;
}

std::vector<int> TranscriptBody::currentSegments(double playhead) const
{
    // Segment times and the playhead are both times in the audio; the display
    // offset only changes the timecodes shown.
    const BlockSource &shown = source();
    std::vector<int> current;
    for (size_t i = 0; i < shown.segments.size(); ++i) {
        const BlockSegment &segment = shown.segments[i];
        if (segment.startSeconds <= playhead && playhead < segment.endSeconds)
            current.push_back(int(i));
    }
    return current;
}

void TranscriptBody::notePlayheadSegment(const std::vector<int> &current)
{
    // In a pause between segments the list is empty and the last segment is kept, so coming back
    // to the same one is not logged again. The logged number counts from 1.
    if (!current.empty() && current.front() != m_currentSegment) {
        m_currentSegment = current.front();
        log().debug(u"Playhead in segment %1", pub(qsizetype(m_currentSegment + 1)));
    }
}

// Changes single rows instead of replacing them all. If segment 3 was published and 4 is current
// now, row 3 is cleared and row 4 is set.
void TranscriptBody::markCurrentSegments(const std::vector<int> &current)
{
    const BlockSource &shown = source();
    const QString video = m_hooks.videoSegment ? m_hooks.videoSegment() : QString();
    const auto rowOf = [&](int i) {
        const QString key = uuidText(shown.segments[size_t(i)].id);
        // Row i normally holds segment i. The key is checked first, and the slower search runs
        // only when the two do not line up.
        return m_segments.keyAt(i) == key ? i : m_segments.indexOf(key);
    };
    const auto underVideo = [&](int i) {
        return !video.isEmpty() && uuidText(shown.segments[size_t(i)].id) == video;
    };
    for (int i : m_publishedSegments) {
        // A row the playhead has left keeps its mark if it is the video's segment, since that one
        // counts as current too.
        if (std::find(current.begin(), current.end(), i) == current.end())
            m_segments.setValue(rowOf(i), "isCurrent", underVideo(i));
    }
    for (int i : current)
        m_segments.setValue(rowOf(i), "isCurrent", true);
    m_publishedSegments = current;
}

void TranscriptBody::showSegments()
{
    const double playhead = m_hooks.playhead();
    const std::vector<int> current = currentSegments(playhead);
    notePlayheadSegment(current);
    // The hook is asked directly because source() would hide a missing source behind an empty one.
    // Without a source, or in another mode, the rows stay as they are, but the playhead's segment
    // has been noted by then.
    const BlockSource *shown = m_hooks.source ? m_hooks.source() : nullptr;
    if (!shown || m_bodyMode != BodyMode::Segments)
        return;
    const QString video = m_hooks.videoSegment ? m_hooks.videoSegment() : QString();
    // Holds only the segments under the playhead. The video's segment is marked below but not
    // remembered, because markCurrentSegments() asks for it again before clearing a row.
    m_publishedSegments = current;
    std::vector<SegmentRowValue> values;
    values.reserve(shown->segments.size());
    for (const BlockSegment &segment : shown->segments) {
        const BlockSpeaker *speaker = segment.speaker ? &shown->speakers[size_t(*segment.speaker)] : nullptr;
        const bool isCurrent = segment.startSeconds <= playhead && playhead < segment.endSeconds;
        const bool underVideo = !video.isEmpty() && uuidText(segment.id) == video;
        values.push_back({&segment, speaker, segment.isFavorite, isCurrent || underVideo});
    }
    m_segments.setRows(transcriptSegmentRoles().rows(values, [](const SegmentRowValue &v) { return uuidText(v.segment->id); }));
}

void TranscriptBody::followPlayhead(double playhead)
{
    // A playback tick moves the playhead ten times a second: the rows are
    // made again only when what is under the playhead changed.
    if (currentParagraphs(playhead) != m_publishedParagraphs)
        publishBlocks();
    const std::vector<int> segments = currentSegments(playhead);
    notePlayheadSegment(segments);
    // In other modes m_publishedSegments may fall behind, which does no harm: setBodyMode() calls
    // showSegments(), which sets it anew along with the rows.
    if (m_bodyMode == BodyMode::Segments && segments != m_publishedSegments)
        markCurrentSegments(segments);
}

// Skips markers and take breaks at the top of the list; the result is empty when there is no
// paragraph.
QString TranscriptBody::firstParagraphId() const
{
    for (const TranscriptBlock &block : m_built) {
        if (const auto *paragraph = as<ParagraphData>(block))
            return uuidText(paragraph->id);
    }
    return QString();
}

// Finds the paragraph that holds the segment, then its row by the paragraph's own id, which is the
// row key. The result is -1 for text that is not a UUID and for a segment in no paragraph, such as
// an ignored one.
int TranscriptBody::blockRowOfSegment(const QString &segmentId) const
{
    const QUuid id(segmentId);
    if (id.isNull())
        return -1;
    for (const TranscriptBlock &block : m_built) {
        if (const auto *paragraph = as<ParagraphData>(block); paragraph && paragraph->segmentIDs.contains(id))
            return m_blocks.indexOf(uuidText(paragraph->id));
    }
    return -1;
}

} // namespace Corvane

#include "moc_TranscriptBody.cpp"
