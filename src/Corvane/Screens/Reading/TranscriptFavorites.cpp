/*
 * Picks the favourites out of a transcript's segments, sorts them by start and keeps them in two
 * forms: rows for the view, and a short list of ids and starts that jumpTo searches. show replaces
 * both together and stores the duration jumps divide by, so a jump finds nothing until it has run.
 * Playback and scrolling are reached only through the hooks, either of which may be unset.
 */
#include "Corvane/Screens/Reading/TranscriptFavorites.h"

#include "Corvane/Screens/Reading/ReadingFormat.h"
#include "Corvane/Screens/Reading/TranscriptReadingLog.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"

#include <algorithm>

namespace Corvane {

namespace {

struct FavoriteRowValue
{
    QUuid id;
    double startSeconds = 0;
    QString timecode;
    QString text;
};

const RoleTable<FavoriteRowValue> &favoriteRoles()
{
    static const RoleTable<FavoriteRowValue> roles{
        {"segmentId", [](const FavoriteRowValue &f) { return uuidText(f.id); }},
        {"timecode", [](const FavoriteRowValue &f) { return f.timecode; }},
        {"text", [](const FavoriteRowValue &f) { return f.text; }},
    };
    return roles;
}

} // namespace

TranscriptFavorites::TranscriptFavorites(Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
    , m_rows(favoriteRoles().names())
{
}

void TranscriptFavorites::show(const BlockSource &source, double totalDuration)
{
    m_totalDuration = totalDuration;
    const double offset = source.startTimestampOffset;
    std::vector<FavoriteRowValue> favorites;
    for (const BlockSegment &segment : source.segments) {
        if (!segment.isFavorite)
            continue;
        // With a start of 65 and an offset of 10 the timecode reads as 75 seconds, while sorting
        // and seeking keep using 65.
        favorites.push_back(
            {segment.id, segment.startSeconds, ReadingFormat::time(segment.startSeconds + offset), segment.text});
    }
    // Stable, so favourites with the same start keep their order in the source.
    std::stable_sort(favorites.begin(), favorites.end(), [](const FavoriteRowValue &a, const FavoriteRowValue &b) {
        return a.startSeconds < b.startSeconds;
    });
    m_shown.clear();
    for (const FavoriteRowValue &favorite : favorites)
        m_shown.push_back({favorite.id, favorite.startSeconds});
    m_rows.setRows(favoriteRoles().rows(favorites, [](const FavoriteRowValue &f) { return uuidText(f.id); }));
}

void TranscriptFavorites::jumpTo(const QString &segmentId)
{
    // Compared as a UUID rather than as text, so letter case in the id makes no difference.
    const QUuid id(segmentId);
    for (const Favorite &favorite : m_shown) {
        // The duration check keeps the division below from dividing by zero. A start of 30 in a
        // recording of 120 seconds seeks to 0.25.
        if (favorite.id == id && m_totalDuration > 0 && m_hooks.seek) {
            transcriptReadingLog().info(u"Jump to favorite segment %1", pub(segmentId));
            // The offset only shifts the timecodes shown: the seek is a time in the audio.
            m_hooks.seek(favorite.startSeconds / m_totalDuration);
            return;
        }
    }
}

void TranscriptFavorites::reveal(const QString &segmentId)
{
    // The scroll follows even when the jump found no such favourite or had no duration to work
    // with.
    jumpTo(segmentId);
    if (m_hooks.scrollTo)
        m_hooks.scrollTo(segmentId);
}

} // namespace Corvane

#include "moc_TranscriptFavorites.cpp"
