/*
 * Turns a session's confirmed and pending segments into caption lines, search hits and time
 * labels, and judges how one pending text follows another. displayLines() and allLines() share
 * newestLines(), which gives each line its recency, and take the live line from liveLine().
 * search() gathers the ranges of searchMatchRanges() segment by segment, and abandons() compares
 * joined texts through continues(). The functions keep no state between calls, so the same
 * segments give the same result.
 */
#include "Corvane/Screens/LiveCaptions/CaptionLines.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Corvane {

// Built on the first call and shared from then on, so the name stays in the language loaded at
// that moment.
const SpeakerDisplay &SpeakerDisplay::you()
{
    //% "You"
    static const SpeakerDisplay speaker{qtTrId("liveCaptions.speaker.you"), QStringLiteral("#e8b96a")};
    return speaker;
}

namespace CaptionLines {

QString joinedText(const TranscriptionSegmentList &segments)
{
    QStringList texts;
    for (const auto &segment : segments)
        texts.append(segment.text);
    return texts.join(u' ').trimmed();
}

std::optional<CaptionDisplayLine> liveLine(const TranscriptionSegmentList &pending)
{
    const QString text = joinedText(pending);
    if (text.isEmpty())
        return std::nullopt;
    return CaptionDisplayLine{-1, text, SpeakerDisplay::you(), CaptionDisplayLine::Recency::live};
}

namespace {

// Appends the last `wanted` confirmed segments and then the live line, which is not counted in
// `wanted`.
QList<CaptionDisplayLine> newestLines(const TranscriptionSegmentList &confirmed,
                                      const std::optional<CaptionDisplayLine> &live, qsizetype wanted)
{
    using R = CaptionDisplayLine::Recency;
    QList<CaptionDisplayLine> lines;
    // With 5 confirmed segments and 3 wanted this starts at index 2; the lower bound of 0 covers a
    // request for more than there are.
    const qsizetype first = std::max<qsizetype>(0, confirmed.size() - wanted);
    for (qsizetype i = first; i < confirmed.size(); ++i) {
        // The distance from the end decides the recency. Without a live line the last segment is
        // current and the one before it recent; with one, the last is only recent and all earlier
        // ones are past.
        const qsizetype fromNewest = confirmed.size() - 1 - i;
        R recency = R::past;
        if (fromNewest == 0)
            recency = live ? R::recent : R::current;
        else if (fromNewest == 1 && !live)
            recency = R::recent;
        // The id is the index in the full confirmed list, not in the returned lines, so a line
        // keeps its id as older ones drop out of view.
        lines.append({i, confirmed[i].text, SpeakerDisplay::you(), recency, confirmed[i].endSeconds});
    }
    if (live)
        lines.append(*live);
    return lines;
}

// Skipping empty parts also drops spaces at both ends, so texts that differ only in case or
// spacing compare equal.
QString collapsed(const QString &text)
{
    return text.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).join(u' ');
}

} // namespace

QList<CaptionDisplayLine> displayLines(const TranscriptionSegmentList &confirmed,
                                       const TranscriptionSegmentList &pending, qsizetype limit)
{
    if (limit < 1)
        return {};
    const auto live = liveLine(pending);
    if (live && limit == 1)
        return {*live};
    // The live line takes one place of the limit: a limit of 3 leaves room for 2 confirmed lines.
    return newestLines(confirmed, live, live ? limit - 1 : limit);
}

QList<CaptionDisplayLine> allLines(const TranscriptionSegmentList &confirmed, const TranscriptionSegmentList &pending)
{
    return newestLines(confirmed, liveLine(pending), confirmed.size());
}

QList<std::pair<qsizetype, qsizetype>> searchMatchRanges(const QString &query, const QString &text)
{
    QList<std::pair<qsizetype, qsizetype>> ranges;
    if (query.isEmpty() || text.isEmpty())
        return ranges;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype at = text.indexOf(query, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        ranges.append({at, query.size()});
        // Going on after the whole match keeps ranges apart: "aa" in "aaaa" gives (0, 2) and (2,
        // 2). The query is not empty here, so each round moves forward and the loop ends.
        from = at + query.size();
    }
    return ranges;
}

QList<CaptionSearchHit> search(const QString &query, const TranscriptionSegmentList &confirmed)
{
    QList<CaptionSearchHit> hits;
    if (query.isEmpty())
        return hits;
    for (qsizetype i = 0; i < confirmed.size(); ++i) {
        auto ranges = searchMatchRanges(query, confirmed[i].text);
        if (!ranges.isEmpty())
            hits.append({i, confirmed[i].text, SpeakerDisplay::you(), std::move(ranges), confirmed[i].endSeconds});
    }
    return hits;
}

int wordCount(const QString &text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool space = c.isSpace();
        // A word is counted at its first character, so runs of spaces and spaces at the ends add
        // nothing.
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

QString timecodeLabel(double seconds)
{
    // Rounding comes before the split, so seconds carry over into minutes: 59.5 becomes 60 and
    // reads 00:01:00.
    const qint64 total = std::max<qint64>(0, qint64(std::round(seconds)));
    return QString::asprintf("%02lld:%02lld:%02lld", total / 3600, (total % 3600) / 60, total % 60);
}

QString hitTimeLabel(double seconds)
{
    // Beyond 2^62 a double no longer converts to a whole count of seconds safely.
    if (!std::isfinite(seconds) || std::abs(seconds) > 4.6e18)
        return QStringLiteral("--:--:--");
    // Truncation instead of the rounding of timecodeLabel(): 3661.5 reads 01:01:01 here and
    // 01:01:02 there.
    const qint64 total = std::max<qint64>(0, qint64(std::trunc(seconds)));
    return QString::asprintf("%02lld:%02lld:%02lld", total / 3600, (total % 3600) / 60, total % 60);
}

bool continues(const QString &oldText, const QString &newText)
{
    if (newText.isEmpty())
        return false;
    const QString o = collapsed(oldText), n = collapsed(newText);
    // A blank old text is continued by any text that is not empty, as there is nothing to lose.
    if (o.isEmpty() || n.startsWith(o))
        return true;
    qsizetype common = 0;
    while (common < o.size() && common < n.size() && o[common] == n[common])
        ++common;
    // For "we will meet" and "we will go" the first 8 characters agree; 0.6 of the old 12 is 7.2,
    // so the new text continues the old one.
    return double(common) >= 0.6 * double(o.size());
}

bool abandons(const TranscriptionSegmentList &oldPending, const TranscriptionSegmentList &newPending)
{
    const QString oldText = joinedText(oldPending);
    if (oldText.isEmpty() || continues(oldText, joinedText(newPending)))
        return false;
    // The latest end of all old segments is taken, so their order does not matter.
    double oldEnd = 0;
    for (const auto &segment : oldPending)
        oldEnd = std::max(oldEnd, segment.endSeconds);
    // If the old text ends at 4.0, a new segment starting at 3.2 reads the same audio again and
    // nothing is abandoned; one starting at exactly 4.0 does not count as a second reading.
    return std::none_of(newPending.begin(), newPending.end(),
                        [oldEnd](const TranscriptionSegmentDTO &segment) { return segment.startSeconds < oldEnd; });
}

} // namespace CaptionLines

} // namespace Corvane
