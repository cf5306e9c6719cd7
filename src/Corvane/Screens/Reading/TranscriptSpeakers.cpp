/*
 * Turns a transcript's speakers into list rows with segment counts and passes name and colour
 * edits on to the edit service. show() fills m_rows from a block source, while rename() and
 * recolor() look the speaker up by id in the service rather than in the rows. Each edit result
 * goes through the kept hook. The row count left by the last show() is also the cluster count that
 * rename() reports.
 */
#include "Corvane/Screens/Reading/TranscriptSpeakers.h"

#include "Corvane/Pipeline/SpeakerAttribution.h"
#include "Corvane/Screens/Reading/ReadingFormat.h"
#include "Corvane/Screens/Reading/TranscriptReadingLog.h"
#include "Models/Speaker.h"
#include "Models/SpeakerRole.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"

#include <algorithm>

namespace Corvane {

namespace {

struct SpeakerRowValue
{
    BlockSpeaker speaker;
    int segmentCount = 0;
};

// Built once on first use. The constructor takes the role names from this table and show() takes
// the values from it, so names and values stay in step.
const RoleTable<SpeakerRowValue> &transcriptSpeakerRoles()
{
    static const RoleTable<SpeakerRowValue> roles{
        {"speakerId", [](const SpeakerRowValue &s) { return uuidText(s.speaker.id); }},
        {"name", [](const SpeakerRowValue &s) { return s.speaker.name; }},
        {"color", [](const SpeakerRowValue &s) { return ReadingFormat::speakerColor(s.speaker.color); }},
        {"storedColor", [](const SpeakerRowValue &s) { return s.speaker.color; }},
        {"segmentCount", [](const SpeakerRowValue &s) { return s.segmentCount; }},
    };
    return roles;
}

} // namespace

TranscriptSpeakers::TranscriptSpeakers(TranscriptEditService &edits, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_edits(edits)
    , m_hooks(std::move(hooks))
    , m_rows(transcriptSpeakerRoles().names())
{
}

std::vector<BlockSpeaker> TranscriptSpeakers::show(const BlockSource &source)
{
    std::vector<SpeakerRowValue> speakers;
    for (const BlockSpeaker &speaker : source.speakers)
        speakers.push_back({speaker, 0});
    // segment.speaker is an index into source.speakers, so the counting has to finish before the
    // sort moves the entries. With speakers Bob, Anna and segments 0, 0, 1, none, Bob gets 2 and
    // Anna 1, and the segment without a speaker counts for nobody.
    for (const BlockSegment &segment : source.segments) {
        if (segment.speaker)
            ++speakers[size_t(*segment.speaker)].segmentCount;
    }
    // Stable, so names that differ only in case keep their order from the source.
    std::stable_sort(speakers.begin(), speakers.end(), [](const SpeakerRowValue &a, const SpeakerRowValue &b) {
        return QString::compare(a.speaker.name, b.speaker.name, Qt::CaseInsensitive) < 0;
    });
    m_rows.setRows(
        transcriptSpeakerRoles().rows(speakers, [](const SpeakerRowValue &s) { return uuidText(s.speaker.id); }));
    std::vector<BlockSpeaker> shown;
    for (const SpeakerRowValue &s : speakers)
        shown.push_back(s.speaker);
    return shown;
}

void TranscriptSpeakers::report(const QString &event, const AnalyticsProperties &properties)
{
    if (m_hooks.report)
        m_hooks.report(event, properties);
}

bool TranscriptSpeakers::rename(const QString &speakerId, const QString &name)
{
    const auto speaker = m_edits.speaker(speakerId);
    const QString trimmed = name.trimmed();
    if (!speaker || trimmed.isEmpty() || trimmed == speaker->name())
        return false;
    // The old name is copied before the save, because the had_prior_name decision below compares
    // it with the "You" name.
    const QString was = speaker->name();
    // The speaker standing for the user, given another name than "You": the
    // automatic labelling got it wrong.
    const QString you = SpeakerAttribution::youSpeakerName();
    const bool isUser = speaker->role() == rawValue(SpeakerRole::user);
    const bool correction = isUser && trimmed != you;
    const bool hadPriorName = isUser && was != you;
    const qsizetype clusterCount = m_rows.count();
    // The kept hook is called without a check and so must be set, while the report hook may be
    // empty. A refused edit ends here, before any correction is reported.
    if (!m_hooks.kept(m_edits.renameSpeaker(speaker, trimmed)))
        return false;
    if (correction) {
        transcriptReadingLog().info(u"You speaker corrected: cluster_count=%1 had_prior_name=%2", qint64(clusterCount),
                                    pub(hadPriorName ? "true" : "false"));
        report(QStringLiteral("you_speaker_corrected"),
               {{QStringLiteral("cluster_count"), qint64(clusterCount)},
                {QStringLiteral("had_prior_name"), hadPriorName}});
    }
    return true;
}

bool TranscriptSpeakers::recolor(const QString &speakerId, const QString &hex)
{
    // The result comes from the edit itself; the hook's answer is not used here.
    const TranscriptEdit edit = m_edits.recolorSpeaker(m_edits.speaker(speakerId), hex);
    m_hooks.kept(edit);
    return edit.isSaved();
}

bool TranscriptSpeakers::renameFromPopover(const QString &speakerId, const QString &name)
{
    const auto speaker = m_edits.speaker(speakerId);
    if (!speaker)
        return false;
    // Here a prior name means any non-empty name, whereas in rename() it means a name other than
    // "You". One popover rename of the user's speaker can therefore send both events, each with
    // its own value.
    const bool hadPriorName = !speaker->name().isEmpty();
    const bool renamed = rename(speakerId, name);
    report(QStringLiteral("recording_redesign_speakers_rename_completed"),
           {{QStringLiteral("had_prior_name"), hadPriorName}});
    return renamed;
}

} // namespace Corvane

#include "moc_TranscriptSpeakers.cpp"
