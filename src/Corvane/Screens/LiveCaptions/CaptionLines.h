#pragma once

// The values the captions window draws: caption lines with their recency,
// the one speaker of a captions session, and search hits over its text.
// Plain functions over the session's segments; the view model keeps them in
// its list models.

#include "Transcription/TranscriptionSegmentDTO.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace Corvane {

// The speaker of every caption (the microphone is the device owner's).
struct SpeakerDisplay
{
    QString name;
    QString colorHex;
    bool operator==(const SpeakerDisplay &) const = default;

    static const SpeakerDisplay &you();
};

struct CaptionDisplayLine
{
    enum class Recency { past, recent, current, live };

    qint64 id = 0; // index in the session's confirmed segments; -1 for the live line
    QString text;
    SpeakerDisplay speaker;
    Recency recency = Recency::past;
    double endSeconds = 0.0; // the segment's end; 0 for the live line
    bool operator==(const CaptionDisplayLine &) const = default;
};

struct CaptionSearchHit
{
    qint64 segmentIndex = 0;
    QString text;
    SpeakerDisplay speaker;
    QList<std::pair<qsizetype, qsizetype>> highlightRanges; // (start, length) in text
    double timecodeSeconds = 0.0;                           // the segment's end
    bool operator==(const CaptionSearchHit &) const = default;
};

namespace CaptionLines {

// The pending text as one line: the pending texts joined by single spaces and
// trimmed; none when that is empty.
std::optional<CaptionDisplayLine> liveLine(const TranscriptionSegmentList &pending);
// The newest `limit` lines, oldest first, the live line (if any) last.
QList<CaptionDisplayLine> displayLines(const TranscriptionSegmentList &confirmed,
                                       const TranscriptionSegmentList &pending, qsizetype limit);
// Every confirmed line with its recency, then the live line.
QList<CaptionDisplayLine> allLines(const TranscriptionSegmentList &confirmed, const TranscriptionSegmentList &pending);
// Non-overlapping case-insensitive matches (case folding only) of `query` in `text`.
QList<std::pair<qsizetype, qsizetype>> searchMatchRanges(const QString &query, const QString &text);
// One hit per matching segment, in order; none for the empty query (which is not trimmed).
QList<CaptionSearchHit> search(const QString &query, const TranscriptionSegmentList &confirmed);
// Whether the new pending text continues the old one (lower-cased, spacing
// collapsed: a prefix, or at least 60 % of the old text's leading characters).
bool continues(const QString &oldText, const QString &newText);
// Whether the engine gave up the old pending segments for the new ones, so
// that the old text would be lost unless it is kept: the old text is not
// blank, the new text does not continue it, and the new segments do not read
// the same audio again (none of them starts before the old ones end). An
// engine that re-reads the audio it has not confirmed yet changes early words
// too ("task" becomes "tasks") and confirms its own reading later; keeping the
// old one as well would store those words twice. An empty new list gives the
// old text up.
bool abandons(const TranscriptionSegmentList &oldPending, const TranscriptionSegmentList &newPending);
// The texts joined by single spaces, trimmed.
QString joinedText(const TranscriptionSegmentList &segments);
// The runs of non-whitespace characters in `text` (Unicode whitespace, line
// breaks included, separates words).
int wordCount(const QString &text);
// "hh:mm:ss" of `seconds` rounded half away from zero, 0 for a negative
// time; the hours are not limited to two digits.
QString timecodeLabel(double seconds);
// "hh:mm:ss" of a search hit's time: the whole seconds, the fraction dropped
// (59.999 reads 00:00:59); "--:--:--" for a time that is not finite or does
// not fit a whole number of seconds, and 0 for a negative one.
QString hitTimeLabel(double seconds);

} // namespace CaptionLines

} // namespace Corvane
