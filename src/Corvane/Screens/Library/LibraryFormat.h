#pragma once

// What the library shows of one transcript, and the rules that narrow and
// order the list. Pure functions of the records (the file size reads the
// audio file's size from disk); main thread, except the functions of a
// bookmark and a size, which run on any thread.

#include "Models/Recording.h"

#include <QCollator>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class Transcript;

namespace LibraryFormat {

// The library's source chips, in chip order. Raw values "all", "mic", "meet",
// "dict", "file".
enum class SourceFilter { all, mic, meet, dict, file };
// The chip a stored text names; anything else (another letter case too) is all.
SourceFilter sourceFilterFromRaw(const QString &raw);
QString rawValue(SourceFilter filter);
// The chip a transcript belongs to: a recording that belongs to a meeting is
// meet; otherwise a dictation is dict and an imported file is file; every
// other transcript (no recording, microphone, app or mixed audio) is mic.
SourceFilter kindOf(const Transcript &transcript);
bool passes(SourceFilter filter, const Transcript &transcript);

// Exactly "rows" is the row list; every other text the card grid.
bool isRows(const QString &density);

// The sort menu's entries, in menu order; the names are shown verbatim.
enum class SortOption {
    dateDescending,
    dateAscending,
    titleAscending,
    titleDescending,
    durationDescending,
    durationAscending
};
QStringList sortOptionNames();
// What the order reads of a transcript: its title as the library shows it
// (untitled ones by their untitled text), when it was made, and its length
// (0 without a recording).
struct SortKeys
{
    QString title;
    QDateTime createdAt;
    double length = 0;
};
SortKeys sortKeysOf(const Transcript &transcript);
// Orders `items` (stably) by `option`, reading each one's keys through
// `keysOf` (a const SortKeys & of an item). Titles compare ignoring case, in
// the user's locale. Ties keep the newest first. Any thread.
template<typename T, typename KeysOf>
void sort(std::vector<T> &items, SortOption option, KeysOf keysOf)
{
    std::stable_sort(items.begin(), items.end(),
                     [&](const T &a, const T &b) { return keysOf(a).createdAt > keysOf(b).createdAt; });
    switch (option) {
    case SortOption::dateDescending:
        return;
    case SortOption::dateAscending:
        std::reverse(items.begin(), items.end());
        return;
    case SortOption::titleAscending:
    case SortOption::titleDescending: {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true);
        const bool ascending = option == SortOption::titleAscending;
        std::stable_sort(items.begin(), items.end(), [&](const T &a, const T &b) {
            const int order = collator.compare(keysOf(a).title, keysOf(b).title);
            return ascending ? order < 0 : order > 0;
        });
        return;
    }
    case SortOption::durationDescending:
    case SortOption::durationAscending: {
        const bool longest = option == SortOption::durationDescending;
        std::stable_sort(items.begin(), items.end(), [&](const T &a, const T &b) {
            return longest ? keysOf(a).length > keysOf(b).length : keysOf(a).length < keysOf(b).length;
        });
        return;
    }
    }
}

// The title shown: the recording's title as stored, or the untitled text when
// there is no recording or its title is empty.
QString titleOf(const Transcript &transcript);
// The source badge (StudioSourceTag kinds): zoom (1) or teams (3) for a
// meeting on that platform in any letter case, else the microphone (0).
int sourceKindOf(const Transcript &transcript);
// The row's status text for a badge kind.
QString statusLabel(int sourceKind);

// The size of the recording's audio file on disk: the bookmark resolved (and
// remapped into `recordingsDirectory` when its folder moved); none without a
// bookmark or when the file is not there.
std::optional<qint64> measuredFileSize(const Recording &recording, const QUrl &recordingsDirectory);
// The same for the bookmark a recording holds.
std::optional<qint64> measuredFileSize(const QByteArray &bookmark, const QUrl &recordingsDirectory);
// "" for none, else the size in the locale's SI units ("1.4 MB", "880 kB").
QString fileSizeText(std::optional<qint64> bytes);

} // namespace LibraryFormat

} // namespace Corvane
