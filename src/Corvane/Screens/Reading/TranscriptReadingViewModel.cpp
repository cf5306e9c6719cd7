#include "Corvane/Screens/Reading/TranscriptReadingViewModel.h"

#include "Corvane/DesignSystem/ColorHex.h"
#include "Corvane/Screens/Reading/ReadingFormat.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"
#include "Platform/Worker.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>
#include <cmath>

namespace Corvane {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("TranscriptReading"));
    return logger;
}

QString kindOf(const TranscriptBlock &block)
{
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

const RoleTable<TranscriptBlock> &blockRoles()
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
    };
    return roles;
}

struct SegmentRowValue
{
    const BlockSegment *segment;
    const BlockSpeaker *speaker;
    bool isFavorite;
    bool isCurrent;
};

const RoleTable<SegmentRowValue> &segmentRoles()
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

const RoleTable<BlockSpeaker> &speakerRoles()
{
    static const RoleTable<BlockSpeaker> roles{
        {"speakerId", [](const BlockSpeaker &s) { return uuidText(s.id); }},
        {"name", [](const BlockSpeaker &s) { return s.name; }},
        {"color", [](const BlockSpeaker &s) { return ReadingFormat::speakerColor(s.color); }},
    };
    return roles;
}

template<typename T>
QString idOf(const T &value)
{
    return uuidText(value.id);
}

const RoleTable<OutlineEntry> &outlineRoles()
{
    static const RoleTable<OutlineEntry> roles{
        {"entryId", [](const OutlineEntry &e) { return idOf(e); }},
        {"label", [](const OutlineEntry &e) { return e.label; }},
        {"timecode", [](const OutlineEntry &e) { return e.timecode; }},
        {"isCurrent", [](const OutlineEntry &e) { return e.isCurrent; }},
    };
    return roles;
}

const RoleTable<OutlineTake> &outlineTakeRoles()
{
    static const RoleTable<OutlineTake> roles{
        {"takeId", [](const OutlineTake &t) { return idOf(t); }},
        {"name", [](const OutlineTake &t) { return t.name; }},
        {"durationDisplay", [](const OutlineTake &t) { return t.durationDisplay; }},
        {"isCurrent", [](const OutlineTake &t) { return t.isCurrent; }},
    };
    return roles;
}

const RoleTable<OutlineNote> &outlineNoteRoles()
{
    static const RoleTable<OutlineNote> roles{
        {"noteId", [](const OutlineNote &n) { return idOf(n); }},
        {"timecode", [](const OutlineNote &n) { return n.timecode; }},
        {"body", [](const OutlineNote &n) { return n.body; }},
    };
    return roles;
}

const RoleTable<TimelineMarker> &timelineMarkerRoles()
{
    static const RoleTable<TimelineMarker> roles{
        {"markerId", [](const TimelineMarker &m) { return idOf(m); }},
        {"fraction", [](const TimelineMarker &m) { return m.fraction; }},
        {"label", [](const TimelineMarker &m) { return m.label; }},
    };
    return roles;
}

const RoleTable<TimelineNote> &timelineNoteRoles()
{
    static const RoleTable<TimelineNote> roles{
        {"noteId", [](const TimelineNote &n) { return idOf(n); }},
        {"fraction", [](const TimelineNote &n) { return n.fraction; }},
    };
    return roles;
}

const RoleTable<TimelineTake> &timelineTakeRoles()
{
    static const RoleTable<TimelineTake> roles{
        {"takeId", [](const TimelineTake &t) { return idOf(t); }},
        {"startFraction", [](const TimelineTake &t) { return t.startFraction; }},
        {"endFraction", [](const TimelineTake &t) { return t.endFraction; }},
    };
    return roles;
}

QString untitledMarkerTitle()
{
    //% "Untitled marker"
    return qtTrId("transcript.marginalia.untitledMarker");
}

} // namespace

TranscriptReadingViewModel::TranscriptReadingViewModel(ModelContext &context, UserDefaults &defaults,
                                                       std::optional<PersistentIdentifier> transcript, QObject *parent)
    : TranscriptReadingViewModel(context, defaults, std::move(transcript), lastSpeed, parent)
{
}

TranscriptReadingViewModel::TranscriptReadingViewModel(ModelContext &context, UserDefaults &defaults,
                                                       std::optional<PersistentIdentifier> transcript,
                                                       const SettingKey<double> &speedKey, QObject *parent)
    : ViewModel(parent)
    , m_context(context)
    , m_defaults(defaults)
    , m_speedKey(speedKey)
    , m_record(std::move(transcript))
    , m_blocks(blockRoles().names())
    , m_segments(segmentRoles().names())
    , m_speakers(speakerRoles().names())
    , m_outline(outlineRoles().names())
    , m_outlineTakes(outlineTakeRoles().names())
    , m_outlineNotes(outlineNoteRoles().names())
    , m_timelineMarkers(timelineMarkerRoles().names())
    , m_timelineNotes(timelineNoteRoles().names())
    , m_timelineTakes(timelineTakeRoles().names())
    , m_speed(ReadingFormat::snapSpeed(defaults.value(speedKey)))
{
    reload();
}

TranscriptReadingViewModel::~TranscriptReadingViewModel() = default;

void TranscriptReadingViewModel::reload()
{
    try {
        m_transcript = m_record ? m_context.model<Transcript>(*m_record) : nullptr;
    } catch (const std::exception &error) {
        log().error(u"transcript fetch failed: %1", pub(QString::fromUtf8(error.what())));
        m_transcript = nullptr;
    }
    if (!m_transcript) {
        m_missing = true;
        m_loaded = true;
        Q_EMIT loaded();
        return;
    }
    m_source = readBlockSource(*m_transcript);
    const auto recording = m_transcript->recording();
    //% "Untitled transcript"
    m_title = recording && !recording->title().isEmpty() ? recording->title() : qtTrId("transcript.untitled");
    m_peaks = recording ? recording->waveformPeaks().value_or(QByteArray()) : QByteArray();
    m_totalDuration = recording ? recording->durationSeconds() : 0;
    if (!(m_totalDuration > 0)) {
        m_totalDuration = 0;
        for (const BlockSegment &segment : m_source.segments)
            m_totalDuration = std::max(m_totalDuration, segment.endSeconds);
    }
    std::vector<BlockSpeaker> speakers = m_source.speakers;
    std::stable_sort(speakers.begin(), speakers.end(), [](const BlockSpeaker &a, const BlockSpeaker &b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    m_speakers.setRows(speakerRoles().rows(speakers, [](const BlockSpeaker &s) { return uuidText(s.id); }));
    publishSegments();
    publishMarks();

    // The blocks of a long transcript take a while: they are built from the
    // snapshot on a worker; only the newest build is published.
    const int generation = ++m_buildGeneration;
    const double playhead = playheadSeconds();
    run(
        [source = m_source, playhead, untitled = untitledMarkerTitle()]() -> QCoro::Task<std::vector<TranscriptBlock>> {
            auto work = runOnWorker([source, playhead, untitled] {
                return MarginaliaBlocks::blocks(
                    source,
                    [](const BlockSpeaker *speaker) {
                        const auto color = speaker ? ColorHex::parse(speaker->color) : std::optional<QColor>();
                        return color.value_or(QColor());
                    },
                    [](const BlockSpeaker *speaker) { return speaker ? speaker->name : QString(); }, playhead,
                    &ReadingFormat::time, untitled);
            });
            co_return co_await std::move(work);
        },
        [this, generation](std::vector<TranscriptBlock> built) {
            if (generation != m_buildGeneration)
                return;
            m_built = std::move(built);
            publishBlocks();
            log().debug(u"Built %1 blocks from %2 segments", pub(qsizetype(m_built.size())),
                        pub(qsizetype(m_source.segments.size())));
            const bool first = !m_loaded;
            m_loaded = true;
            if (first)
                Q_EMIT loaded();
            Q_EMIT blocksBuilt();
        });
}

double TranscriptReadingViewModel::playheadSeconds() const
{
    return std::clamp(m_position, 0.0, 1.0) * m_totalDuration;
}

void TranscriptReadingViewModel::publishBlocks()
{
    const double playhead = playheadSeconds();
    for (TranscriptBlock &block : m_built) {
        if (auto *paragraph = std::get_if<ParagraphData>(&block))
            paragraph->isCurrent = paragraph->startSeconds <= playhead && playhead < paragraph->endSeconds;
    }
    m_blocks.setRows(blockRoles().rows(m_built, [](const TranscriptBlock &b) { return uuidText(blockId(b)); }));
}

void TranscriptReadingViewModel::publishSegments()
{
    if (!m_transcript)
        return;
    const double playhead = playheadSeconds();
    const double offset = m_source.startTimestampOffset;
    const auto records = m_transcript->segments();
    std::vector<SegmentRowValue> values;
    values.reserve(m_source.segments.size());
    for (size_t i = 0; i < m_source.segments.size() && i < records.size(); ++i) {
        const BlockSegment &segment = m_source.segments[i];
        const BlockSpeaker *speaker = segment.speaker ? &m_source.speakers[size_t(*segment.speaker)] : nullptr;
        const bool current = segment.startSeconds + offset <= playhead && playhead < segment.endSeconds + offset;
        values.push_back({&segment, speaker, records[i]->isFavorite(), current});
    }
    m_segments.setRows(segmentRoles().rows(values, [](const SegmentRowValue &v) { return uuidText(v.segment->id); }));
}

void TranscriptReadingViewModel::publishMarks()
{
    if (!m_source.recording)
        return;
    const BlockRecording &marks = *m_source.recording;
    const double playhead = playheadSeconds();
    const QString untitled = untitledMarkerTitle();
    // The current take: the last (by index) that starts at or before the playhead.
    std::optional<QUuid> currentTake;
    qint64 currentIndex = std::numeric_limits<qint64>::min();
    for (const BlockTake &take : marks.takes) {
        if (take.startOffsetSeconds <= playhead && take.index >= currentIndex) {
            currentTake = take.id;
            currentIndex = take.index;
        }
    }
    const auto key = [](const auto &value) { return idOf(value); };
    m_outline.setRows(outlineRoles().rows(
        MarginaliaBlocks::outlineEntries(marks.markers, playhead, &ReadingFormat::time, untitled), key));
    m_outlineTakes.setRows(
        outlineTakeRoles().rows(MarginaliaBlocks::outlineTakes(marks.takes, currentTake, &ReadingFormat::time), key));
    std::vector<OutlineNote> notes;
    for (const BlockNote *note : [&marks] {
             std::vector<const BlockNote *> sorted;
             for (const BlockNote &n : marks.notes)
                 sorted.push_back(&n);
             std::stable_sort(sorted.begin(), sorted.end(), [](const BlockNote *a, const BlockNote *b) {
                 return a->timecodeSeconds < b->timecodeSeconds;
             });
             return sorted;
         }())
        notes.push_back({note->id, ReadingFormat::time(note->timecodeSeconds), note->body});
    m_outlineNotes.setRows(outlineNoteRoles().rows(notes, key));
    m_timelineMarkers.setRows(
        timelineMarkerRoles().rows(MarginaliaBlocks::timelineMarkers(marks.markers, m_totalDuration, untitled), key));
    m_timelineNotes.setRows(
        timelineNoteRoles().rows(MarginaliaBlocks::timelineNotes(marks.notes, m_totalDuration), key));
    m_timelineTakes.setRows(
        timelineTakeRoles().rows(MarginaliaBlocks::timelineTakes(marks.takes, m_totalDuration), key));
}

QStringList TranscriptReadingViewModel::axisLabels() const
{
    QStringList labels;
    for (double quarter : {0.0, 0.25, 0.5, 0.75, 1.0})
        labels << ReadingFormat::time(quarter * m_totalDuration);
    return labels;
}

void TranscriptReadingViewModel::setBodyMode(BodyMode mode)
{
    if (mode == m_bodyMode)
        return;
    m_bodyMode = mode;
    Q_EMIT bodyModeChanged();
}

void TranscriptReadingViewModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

void TranscriptReadingViewModel::setPlaybackPosition(double fraction)
{
    if (!std::isfinite(fraction))
        return;
    if (fraction == m_position)
        return;
    m_position = fraction;
    publishBlocks();
    publishSegments();
    publishMarks();
    Q_EMIT playbackPositionChanged();
}

void TranscriptReadingViewModel::seek(double fraction)
{
    if (!std::isfinite(fraction))
        return;
    ++m_seekCount;
    m_position = -1; // always announce the committed seek
    setPlaybackPosition(std::clamp(fraction, 0.0, 1.0));
}

void TranscriptReadingViewModel::seekToMark(const QString &id)
{
    if (!m_source.recording || !(m_totalDuration > 0))
        return;
    const QUuid wanted(id);
    std::optional<double> seconds;
    for (const BlockMarker &marker : m_source.recording->markers) {
        if (marker.id == wanted)
            seconds = marker.timecodeSeconds;
    }
    for (const BlockTake &take : m_source.recording->takes) {
        if (take.id == wanted)
            seconds = take.startOffsetSeconds;
    }
    for (const BlockNote &note : m_source.recording->notes) {
        if (note.id == wanted)
            seconds = note.timecodeSeconds;
    }
    if (seconds)
        seek(*seconds / m_totalDuration);
}

QList<double> TranscriptReadingViewModel::previewStarts() const
{
    std::vector<double> starts;
    for (const BlockSegment &segment : m_source.segments)
        starts.push_back(segment.startSeconds);
    std::stable_sort(starts.begin(), starts.end());
    QList<double> out;
    for (size_t i = 0; i < starts.size() && i < 3; ++i)
        out << starts[i];
    return out;
}

bool TranscriptReadingViewModel::setStartTimestampOffset(double offset)
{
    if (!m_transcript || !std::isfinite(offset) || std::abs(offset) > ReadingFormat::kMaxOffsetSeconds)
        return false;
    const auto transcript = m_transcript;
    const double was = transcript->startTimestampOffset();
    return saveChange([&] { transcript->setStartTimestampOffset(offset); },
                      [&] { transcript->setStartTimestampOffset(was); });
}

void TranscriptReadingViewModel::setPlaybackSpeed(double rate)
{
    const double snapped = ReadingFormat::snapSpeed(rate);
    m_defaults.setValue(m_speedKey, snapped);
    if (snapped == m_speed)
        return;
    m_speed = snapped;
    Q_EMIT playbackSpeedChanged();
}

std::shared_ptr<Segment> TranscriptReadingViewModel::segment(const QString &segmentId) const
{
    if (!m_transcript)
        return nullptr;
    const QUuid id(segmentId);
    for (const auto &segment : m_transcript->segments()) {
        if (segment->id() == id)
            return segment;
    }
    return nullptr;
}

bool TranscriptReadingViewModel::saveChange(const std::function<void()> &change, const std::function<void()> &undo)
{
    change();
    try {
        m_context.save();
    } catch (const std::exception &error) {
        log().error(u"segment change not saved: %1", pub(QString::fromUtf8(error.what())));
        undo();
        // Rebuilt first: a new build clears the message.
        reload();
        //% "The change could not be saved."
        showError(QT_TRID_NOOP("transcript.reading.error.saveFailed"));
        return false;
    }
    reload();
    return true;
}

void TranscriptReadingViewModel::reassignSpeaker(const QString &segmentId, const QString &speakerId)
{
    const auto target = segment(segmentId);
    if (!target)
        return;
    std::shared_ptr<Speaker> speaker;
    if (!speakerId.isEmpty()) {
        const QUuid id(speakerId);
        const auto found = m_context.fetch<Speaker>({Speaker::Keys::id == id, {}, {}, {}});
        if (found.empty())
            return;
        speaker = found.front();
    }
    const auto previous = target->speaker();
    saveChange([&] { target->setSpeaker(speaker); }, [&] { target->setSpeaker(previous); });
}

void TranscriptReadingViewModel::toggleFavorite(const QString &segmentId)
{
    const auto target = segment(segmentId);
    if (!target)
        return;
    const bool was = target->isFavorite();
    saveChange([&] { target->setIsFavorite(!was); }, [&] { target->setIsFavorite(was); });
}

void TranscriptReadingViewModel::toggleIgnored(const QString &segmentId)
{
    const auto target = segment(segmentId);
    if (!target)
        return;
    const bool was = target->isIgnored();
    saveChange([&] { target->setIsIgnored(!was); }, [&] { target->setIsIgnored(was); });
}

} // namespace Corvane
