/*
 * Defines equality for the export records and hands their JSON coding to the shared value coding.
 * Each record's operator== compares its own fields and sends text through sameText and lists
 * through sameList, which calls the element type's operator== in turn. TranscriptExportDTO sits at
 * the top, so comparing two transcripts walks down into every nested record.
 */
#include "Export/TranscriptExportDTO.h"

#include <algorithm>

namespace Corvane {

namespace {

bool sameText(const QString &a, const QString &b)
{
    // Identical text is settled here, without the cost of normalizing both strings.
    if (a == b)
        return true;
    // Canonical decomposition makes a precomposed "é" (U+00E9) equal to "e" followed by U+0301.
    return a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Both sides agree on presence by now, so an empty a means that both are absent.
    return !a || sameText(*a, *b);
}

bool sameTexts(const QList<QString> &a, const QList<QString> &b)
{
    if (a.size() != b.size())
        return false;
    // Tags are compared by position: the same tags in another order are not equal.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameText(a[i], b[i]))
            return false;
    }
    return true;
}

// Element by element: QList's own == treats two copies of the same shared
// data as equal without looking, which would make a NaN time equal itself.
template<typename T>
bool sameList(const QList<T> &a, const QList<T> &b)
{
    // The form with both end iterators returns false for lists of different length instead of
    // reading past the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

template<typename T>
bool sameList(const std::optional<QList<T>> &a, const std::optional<QList<T>> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameList(*a, *b);
}

} // namespace

bool SpeakerExportDTO::operator==(const SpeakerExportDTO &o) const
{
    return sameText(name, o.name) && sameText(color, o.color) && sameText(avatarSymbol, o.avatarSymbol);
}

bool SegmentExportDTO::operator==(const SegmentExportDTO &o) const
{
    return startSeconds == o.startSeconds && endSeconds == o.endSeconds && sameText(text, o.text)
        && sameText(speakerName, o.speakerName);
}

bool ActionItemExportDTO::operator==(const ActionItemExportDTO &o) const
{
    return sameText(text, o.text) && sameText(assigneeName, o.assigneeName) && dueDate == o.dueDate && done == o.done;
}

bool DecisionExportDTO::operator==(const DecisionExportDTO &o) const
{
    return sameText(text, o.text) && sameText(madeBy, o.madeBy);
}

bool MarkerExportDTO::operator==(const MarkerExportDTO &o) const
{
    return timecodeSeconds == o.timecodeSeconds && sameText(label, o.label);
}

bool TakeExportDTO::operator==(const TakeExportDTO &o) const
{
    return index == o.index && startOffsetSeconds == o.startOffsetSeconds && durationSeconds == o.durationSeconds;
}

bool NoteExportDTO::operator==(const NoteExportDTO &o) const
{
    return timecodeSeconds == o.timecodeSeconds && sameText(body, o.body);
}

bool TranscriptExportDTO::operator==(const TranscriptExportDTO &o) const
{
    // sourcePageName counts here although toJson leaves it out, so a record that has it set does
    // not equal its own decoded JSON.
    return sameText(title, o.title) && createdAt == o.createdAt && sameText(language, o.language)
        && sameText(modelName, o.modelName) && sameText(source, o.source) && sameList(speakers, o.speakers)
        && sameList(segments, o.segments) && id == o.id && durationSeconds == o.durationSeconds
        && sameTexts(tags, o.tags) && sameText(summary, o.summary) && sameText(audioFilename, o.audioFilename)
        && sameList(actionItems, o.actionItems) && sameList(decisions, o.decisions) && sameList(markers, o.markers)
        && sameList(takes, o.takes) && sameList(notes, o.notes) && sameText(sourcePageName, o.sourcePageName);
}

QByteArray TranscriptExportDTO::toJson() const
{
    return encodeJson(*this);
}

TranscriptExportDTO TranscriptExportDTO::fromJson(QByteArrayView json)
{
    return decodeJson<TranscriptExportDTO>(json);
}

} // namespace Corvane
