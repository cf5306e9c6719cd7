/*
 * Resolves the bookmark of a recording's video to a local file, follows a media player's position
 * and picks the caption to show at that moment. The player's signals lead to readPlayerPosition
 * and setCurrentVideoTime, which stores the time and announces a caption change;
 * currentCaptionText then works the caption out afresh from the stored time and language. Seeking
 * runs the other way: seekPlayer writes the player's position, and the stored time moves only once
 * the player reports it back. Times and seeks therefore need a player given to attachPlayer first.
 */
#include "Corvane/Screens/Transcript/TranscriptVideoViewModel.h"

#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Platform/Bookmark.h"
#include "Platform/CorvaneError.h"
#include "Platform/Store/ModelContext.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Corvane {

namespace {

struct VideoLanguageRow
{
    QString code;
};

// Built once, on first use. The constructor takes the role names from this table and
// refreshCaptionLanguages takes the rows from it, so the two stay in step.
const RoleTable<VideoLanguageRow> &videoLanguageRoles()
{
    static const RoleTable<VideoLanguageRow> roles{
        {"code", [](const VideoLanguageRow &row) { return row.code; }},
        {"label", [](const VideoLanguageRow &row) { return TranscriptVideoViewModel::languageLabel(row.code); }},
    };
    return roles;
}

// A CorvaneError carries its own message as a QString; other exceptions offer only what(), read
// here as UTF-8.
QString videoErrorText(const std::exception &error)
{
    if (const auto *ours = dynamic_cast<const CorvaneError *>(&error))
        return ours->message();
    return QString::fromUtf8(error.what());
}

} // namespace

TranscriptVideoViewModel::TranscriptVideoViewModel(ModelContext *context, std::shared_ptr<Transcript> transcript,
                                                   QObject *parent)
    : ViewModel(parent)
    , m_context(context)
    , m_transcript(std::move(transcript))
    , m_languages(videoLanguageRoles().names())
    , m_log(Logger::make(QStringLiteral("TranscriptVideo")))
{
    resolveVideo();
}

TranscriptVideoViewModel::~TranscriptVideoViewModel() = default;

// Runs from the constructor, before anything can be connected to this object, so the URL and the
// error are set directly without signals. A recording without a video leaves both untouched.
void TranscriptVideoViewModel::resolveVideo()
{
    const auto recording = m_transcript ? m_transcript->recording() : nullptr;
    if (!recording || !recording->videoFileURL())
        return;
    m_bookmark = recording->videoFileURL();
    try {
        const Bookmark::Resolved resolved = Bookmark::resolve(*m_bookmark);
        // A stale bookmark counts as missing even when its path still names a file.
        if (resolved.isStale || !QFileInfo(resolved.path).isFile()) {
            m_log.error(u"Video file missing: %1", priv(resolved.path));
            //% "The video file is missing. It may have been moved or deleted."
            m_videoError = qtTrId("transcript.video.error.missing");
            return;
        }
        m_videoUrl = QUrl::fromLocalFile(resolved.path);
    } catch (const std::exception &error) {
        m_log.error(u"Video bookmark resolve failed: %1", pub(videoErrorText(error)));
        //% "The video file cannot be found."
        m_videoError = qtTrId("transcript.video.error.unresolved");
    }
}

void TranscriptVideoViewModel::setCurrentVideoTime(double seconds)
{
    // NaN never equals itself, so writing it always counts as a change.
    if (seconds == m_time)
        return;
    // Stored before the signals, because handlers that read the caption back compute it from this
    // value.
    m_time = seconds;
    Q_EMIT currentVideoTimeChanged();
    Q_EMIT captionChanged();
}

void TranscriptVideoViewModel::setCaptionsLanguage(const std::optional<QString> &language)
{
    if (language == m_language)
        return;
    m_language = language;
    m_log.info(u"Captions language %1", pub(m_language.value_or(QStringLiteral("(source)"))));
    Q_EMIT captionsLanguageChanged();
    Q_EMIT captionChanged();
}

// The text form has no null, so an empty string stands for the source language.
void TranscriptVideoViewModel::setCaptionsLanguageText(const QString &language)
{
    setCaptionsLanguage(language.isEmpty() ? std::nullopt : std::optional<QString>(language));
}

std::vector<std::shared_ptr<Segment>> TranscriptVideoViewModel::sortedByStart(
    std::vector<std::shared_ptr<Segment>> segments)
{
    // Stable, so segments with equal starts keep their incoming order and segmentAt prefers the
    // earlier one.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    return segments;
}

// Returns the first segment that is not ignored and whose shifted range holds `t`, so of
// overlapping segments the earliest start wins. The end is exclusive: with offset 10 and segments
// 0–2 and 2–4, t = 12 fails 12 < 12 for the first and matches the second. Gaps between segments
// give null.
std::shared_ptr<Segment> TranscriptVideoViewModel::segmentAt(const std::vector<std::shared_ptr<Segment>> &sorted,
                                                             double offset, double t)
{
    for (const auto &segment : sorted) {
        if (segment->isIgnored())
            continue;
        if (segment->startSeconds() + offset <= t && t < segment->endSeconds() + offset)
            return segment;
    }
    return nullptr;
}

// Falls back to the source segments when no language is chosen, there is no context, no copy
// exists or the lookup throws, so captions stay visible. Nothing is kept between calls; each one
// looks up and sorts again.
std::vector<std::shared_ptr<Segment>> TranscriptVideoViewModel::captionSegments() const
{
    if (!m_transcript)
        return {};
    auto base = sortedByStart(m_transcript->segments());
    if (!m_language || !m_context)
        return base;
    try {
        if (const auto sibling = Transcript::translatedCopy(*m_context, m_transcript->id(), *m_language))
            return sortedByStart(sibling->segments());
    } catch (const std::exception &error) {
        m_log.error(u"Translation sibling lookup failed: %1", pub(videoErrorText(error)));
    }
    return base;
}

QString TranscriptVideoViewModel::currentCaptionText() const
{
    if (!m_transcript)
        return {};
    // The source transcript's offset applies to the translated segments too.
    const auto segment = segmentAt(captionSegments(), m_transcript->startTimestampOffset(), m_time);
    return segment ? segment->text() : QString();
}

// The source language comes first, then each copy's language once. If the fetch throws, the codes
// gathered so far are still returned.
QStringList TranscriptVideoViewModel::availableCaptionLanguages() const
{
    QStringList languages;
    if (!m_transcript)
        return languages;
    if (!m_transcript->language().isEmpty())
        languages << m_transcript->language();
    if (!m_context)
        return languages;
    try {
        for (const auto &sibling : Transcript::translatedCopies(*m_context, m_transcript->id())) {
            const auto code = sibling->targetLanguage();
            if (code && !code->isEmpty() && !languages.contains(*code))
                languages << *code;
        }
    } catch (const std::exception &error) {
        m_log.error(u"Translation siblings fetch failed: %1", pub(videoErrorText(error)));
    }
    return languages;
}

QString TranscriptVideoViewModel::captionsSelection() const
{
    if (m_language)
        return *m_language;
    return m_transcript ? m_transcript->language() : QString();
}

// The constructor leaves the list without rows, so this has to run before languages can be
// offered, and again whenever translated copies change.
void TranscriptVideoViewModel::refreshCaptionLanguages()
{
    std::vector<VideoLanguageRow> rows;
    for (const QString &code : availableCaptionLanguages())
        rows.push_back({code});
    m_languages.setRows(videoLanguageRoles().rows(rows, [](const VideoLanguageRow &row) { return row.code; }));
}

void TranscriptVideoViewModel::chooseCaptionsLanguage(const QString &code)
{
    // Picking the source language clears the choice, which lets captionSegments skip the lookup of
    // a copy.
    if (m_transcript && code == m_transcript->language())
        setCaptionsLanguage(std::nullopt);
    else
        setCaptionsLanguage(code);
}

double TranscriptVideoViewModel::captionSeekTime() const
{
    if (!m_transcript)
        return -1;
    const double offset = m_transcript->startTimestampOffset();
    const auto segment = segmentAt(sortedByStart(m_transcript->segments()), offset, m_time);
    if (!segment)
        return -1;
    const double start = segment->startSeconds() + offset;
    return std::isnan(start) || start < 0 ? 0 : start;
}

void TranscriptVideoViewModel::attachPlayer(QObject *player)
{
    // Without this, a replaced player would go on driving the time and duration.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (!player)
        return;
    // The player is known only as a QObject, so signals and slots are matched by name at run time;
    // renaming either slot breaks the link without a compile error.
    connect(player, SIGNAL(positionChanged(qint64)), this, SLOT(readPlayerPosition()));
    connect(player, SIGNAL(durationChanged(qint64)), this, SLOT(readPlayerDuration()));
    // The player may already know its duration, in which case no change signal would follow.
    readPlayerDuration();
}

void TranscriptVideoViewModel::readPlayerPosition()
{
    if (!m_player)
        return;
    const double seconds = double(m_player->property("position").toLongLong()) / 1000.0;
    if (std::isfinite(seconds))
        setCurrentVideoTime(seconds);
}

void TranscriptVideoViewModel::readPlayerDuration()
{
    if (!m_player)
        return;
    const double seconds = double(m_player->property("duration").toLongLong()) / 1000.0;
    if (!std::isfinite(seconds) || seconds == m_duration)
        return;
    m_duration = seconds;
    Q_EMIT videoDurationChanged();
}

void TranscriptVideoViewModel::seekPlayer(double seconds)
{
    if (!m_player || std::isnan(seconds))
        return;
    // The player counts in whole milliseconds: 12.3456 s becomes 12346, and negative times become
    // 0. NaN is turned away above because it has no meaningful integer value.
    m_player->setProperty("position", qint64(std::llround(std::max(seconds, 0.0) * 1000.0)));
}

void TranscriptVideoViewModel::seekToCurrentCaption()
{
    const double at = captionSeekTime();
    if (at >= 0)
        seekPlayer(at);
}

void TranscriptVideoViewModel::reportLoaded()
{
    m_log.info(u"Video loaded (%1 s)", pub(m_duration));
}

void TranscriptVideoViewModel::reportPlaying(bool playing)
{
    m_log.info(playing ? u"Video playing at %1 s" : u"Video paused at %1 s", pub(m_time));
}

// Only the first error is shown, and one set by resolveVideo also stays; later reports just reach
// the log.
void TranscriptVideoViewModel::reportPlayerError(const QString &reason)
{
    m_log.error(u"Video cannot be played: %1", pub(reason));
    // The player reports the cause first and its consequences after; the
    // cause is what the user reads.
    if (!m_videoError.isEmpty())
        return;
    //% "This video cannot be played."
    setVideoError(reason.isEmpty() ? qtTrId("transcript.video.error.undecodable") : reason);
}

void TranscriptVideoViewModel::setVideoError(const QString &reason)
{
    if (reason == m_videoError)
        return;
    m_videoError = reason;
    Q_EMIT videoErrorChanged();
}

// Only the part before the first "-" or "_" is looked up, so "pt-BR" gives "Portuguese". A code Qt
// does not know is shown whole in capitals.
QString TranscriptVideoViewModel::languageLabel(const QString &code)
{
    const QString primary = code.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    const QLocale::Language language = QLocale::codeToLanguage(primary);
    if (primary.isEmpty() || language == QLocale::AnyLanguage || language == QLocale::C)
        return code.toUpper();
    QStringList words = QLocale::languageToString(language).split(QLatin1Char(' '));
    for (QString &word : words) {
        if (!word.isEmpty())
            word[0] = word[0].toUpper();
    }
    return words.join(QLatin1Char(' '));
}

} // namespace Corvane

#include "moc_TranscriptVideoViewModel.cpp"
