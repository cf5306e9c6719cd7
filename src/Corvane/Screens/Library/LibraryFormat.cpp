/*
 * Turns a transcript and its recording into what the library lists: a filter chip, sort keys, a
 * title, a badge with its status text, and a file size. No state is kept between calls; the
 * records and the disk are read afresh each time. Chip and badge are worked out separately: kindOf
 * decides the chip here, while sourceKindOf takes the badge from HomeRecentCards, whose number
 * statusLabel turns back into words.
 */
#include "Corvane/Screens/Library/LibraryFormat.h"

#include "Corvane/Screens/Home/HomeRecentCards.h"
#include "Models/Meeting.h"
#include "Models/Transcript.h"
#include "Recording/RecordingBookmark.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <array>

namespace Corvane::LibraryFormat {

namespace {

// Indexed by the value of SourceFilter, so both must keep the same order and length: "dict" sits
// at index 3, which is SourceFilter::dict.
constexpr std::array<const char *, 5> kFilterRaw{"all", "mic", "meet", "dict", "file"};

} // namespace

SourceFilter sourceFilterFromRaw(const QString &raw)
{
    for (size_t i = 0; i < kFilterRaw.size(); ++i) {
        if (raw == QLatin1String(kFilterRaw[i]))
            return SourceFilter(i);
    }
    return SourceFilter::all;
}

QString rawValue(SourceFilter filter)
{
    return QLatin1String(kFilterRaw[size_t(filter)]);
}

SourceFilter kindOf(const Transcript &transcript)
{
    const auto recording = transcript.recording();
    if (!recording)
        return SourceFilter::mic;
    // Tested before the source, so an imported recording that belongs to a meeting counts as meet,
    // not file.
    if (recording->meeting())
        return SourceFilter::meet;
    // There is no default case, so compilers that warn about unhandled enumerators point here when
    // a source is added.
    switch (recording->source()) {
    case RecordingSource::dictation:
        return SourceFilter::dict;
    case RecordingSource::imported:
        return SourceFilter::file;
    case RecordingSource::microphone:
    case RecordingSource::systemAudio:
    case RecordingSource::mixed:
        break;
    }
    return SourceFilter::mic;
}

bool passes(SourceFilter filter, const Transcript &transcript)
{
    return filter == SourceFilter::all || kindOf(transcript) == filter;
}

bool isRows(const QString &density)
{
    return density == QLatin1String("rows");
}

QStringList sortOptionNames()
{
    // A name's position is the SortOption value it describes: index 2 is titleAscending. Reorder
    // both together.
    return {
        //% "Newest first"
        qtTrId("library.sort.newest"),
        //% "Oldest first"
        qtTrId("library.sort.oldest"),
        //% "Title (A–Z)"
        qtTrId("library.sort.titleAscending"),
        //% "Title (Z–A)"
        qtTrId("library.sort.titleDescending"),
        //% "Longest first"
        qtTrId("library.sort.longest"),
        //% "Shortest first"
        qtTrId("library.sort.shortest"),
    };
}

SortKeys sortKeysOf(const Transcript &transcript)
{
    const auto recording = transcript.recording();
    // Going through titleOf sorts untitled transcripts under their translated text, so their place
    // can change with the interface language.
    return {titleOf(transcript), transcript.createdAt(), recording ? recording->durationSeconds() : 0.0};
}

QString titleOf(const Transcript &transcript)
{
    const auto recording = transcript.recording();
    if (recording && !recording->title().isEmpty())
        return recording->title();
    //% "Untitled transcript"
    return qtTrId("transcript.untitled");
}

int sourceKindOf(const Transcript &transcript)
{
    return int(HomeRecentCards::sourceOf(transcript));
}

QString statusLabel(int sourceKind)
{
    switch (HomeRecentCards::Source(sourceKind)) {
    case HomeRecentCards::Source::zoom:
        //% "Zoom meeting"
        return qtTrId("transcriptions.status.zoom");
    case HomeRecentCards::Source::teams:
        //% "Teams meeting"
        return qtTrId("transcriptions.status.teams");
    case HomeRecentCards::Source::dictation:
        //% "Dictation"
        return qtTrId("transcriptions.status.dictation");
    case HomeRecentCards::Source::file:
        //% "Imported file"
        return qtTrId("transcriptions.status.file");
    case HomeRecentCards::Source::captions:
        //% "Live captions"
        return qtTrId("transcriptions.status.captions");
    // Shares the label below with any number that matches no case.
    case HomeRecentCards::Source::microphone:
        break;
    }
    //% "Microphone"
    return qtTrId("transcriptions.status.mic");
}

std::optional<qint64> measuredFileSize(const Recording &recording, const QUrl &recordingsDirectory)
{
    const auto bookmark = recording.audioFileURL();
    return bookmark ? measuredFileSize(*bookmark, recordingsDirectory) : std::nullopt;
}

std::optional<qint64> measuredFileSize(const QByteArray &bookmark, const QUrl &recordingsDirectory)
{
    const auto file = RecordingBookmark::resolveBookmark(bookmark, recordingsDirectory);
    if (!file || !file->isLocalFile())
        return std::nullopt;
    const QFileInfo info(file->toLocalFile());
    // QFileInfo reports size 0 for a missing file, so without this test it would pass for an empty
    // one. A file that exists but is empty still gives 0, not none.
    if (!info.isFile())
        return std::nullopt;
    return info.size();
}

QString fileSizeText(std::optional<qint64> bytes)
{
    if (!bytes)
        return {};
    // SI units step by 1000, with one decimal: 1,440,000 bytes reads "1.4 MB" in an English
    // locale.
    return QLocale().formattedDataSize(*bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace Corvane::LibraryFormat
