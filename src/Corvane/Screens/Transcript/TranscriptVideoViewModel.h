#pragma once

// The video tab of one transcript: the playhead the video player reports,
// the language the captions are shown in, and what follows from the two —
// the caption under the playhead, the segments captions come from, and the
// languages captions can be shown in.
//
// - Captions come from the transcript itself, or from its translated copy
//   in the chosen language (TranslationSiblings stores those). A language
//   without a copy (never translated, or the copy was deleted) shows the
//   transcript's own captions; the choice is kept.
// - A segment covers the video time t when start + offset <= t < end +
//   offset, where the offset is the transcript's start-timestamp offset (a
//   copy uses its source's). Ignored segments never count; where windows
//   overlap, the first by start wins. A NaN time matches nothing.
// - Nothing is cached: every read sorts and fetches again, so a copy the
//   translation tab stores or deletes shows at the next playhead update.
// - The video is the recording's video bookmark. A bookmark that does not
//   resolve, a file that is gone and a file the player cannot decode all
//   end in the error state with a reason, never in a loading state that
//   does not end.
// - The view model only reads the store; lookup failures are logged and
//   fall back to the transcript's own captions.

#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class ModelContext;
class Segment;
class Transcript;

class TranscriptVideoViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(double currentVideoTime READ currentVideoTime WRITE setCurrentVideoTime NOTIFY currentVideoTimeChanged
                   FINAL)
    // Empty: the transcript's own language.
    Q_PROPERTY(QString captionsLanguage READ captionsLanguageText WRITE setCaptionsLanguageText NOTIFY
                   captionsLanguageChanged FINAL)
    Q_PROPERTY(QString currentCaptionText READ currentCaptionText NOTIFY captionChanged FINAL)
    // The picker's entries (code, label), filled by refreshCaptionLanguages().
    Q_PROPERTY(Corvane::RowListModel *captionLanguages READ captionLanguages CONSTANT FINAL)
    // The entry the picker shows: the chosen language, else the transcript's.
    Q_PROPERTY(QString captionsSelection READ captionsSelection NOTIFY captionsLanguageChanged FINAL)
    Q_PROPERTY(bool hasVideo READ hasVideo CONSTANT FINAL)
    Q_PROPERTY(QUrl videoUrl READ videoUrl CONSTANT FINAL)
    // Why the video cannot be shown; empty while nothing failed.
    Q_PROPERTY(QString videoError READ videoError NOTIFY videoErrorChanged FINAL)
    // The attached player's length in seconds; 0 before it knows.
    Q_PROPERTY(double videoDuration READ videoDuration NOTIFY videoDurationChanged FINAL)

public:
    // Without a model context no translated copy is ever looked up.
    TranscriptVideoViewModel(ModelContext *context, std::shared_ptr<Transcript> transcript,
                             QObject *parent = nullptr);
    ~TranscriptVideoViewModel() override;

    const std::shared_ptr<Transcript> &transcript() const { return m_transcript; }

    double currentVideoTime() const { return m_time; }
    void setCurrentVideoTime(double seconds);
    std::optional<QString> captionsLanguage() const { return m_language; }
    void setCaptionsLanguage(const std::optional<QString> &language);
    QString captionsLanguageText() const { return m_language.value_or(QString()); }
    void setCaptionsLanguageText(const QString &language);

    // The caption at currentVideoTime; empty when none applies.
    QString currentCaptionText() const;
    // The segments captions come from, by start time.
    std::vector<std::shared_ptr<Segment>> captionSegments() const;
    // The transcript's language (when known) first, then its copies'
    // languages in the store's order, each once.
    QStringList availableCaptionLanguages() const;

    RowListModel *captionLanguages() { return &m_languages; }
    QString captionsSelection() const;
    // Lists availableCaptionLanguages() in the picker, afresh.
    Q_INVOKABLE void refreshCaptionLanguages();
    // The picker's choice: the transcript's own language clears the choice.
    Q_INVOKABLE void chooseCaptionsLanguage(const QString &code);
    // Where a click on the caption seeks to: the start (never below 0) of
    // the transcript's own segment under the playhead, also when the
    // captions come from a copy; -1 when no segment is there.
    Q_INVOKABLE double captionSeekTime() const;

    bool hasVideo() const { return m_bookmark.has_value(); }
    QUrl videoUrl() const { return m_videoUrl; }
    QString videoError() const { return m_videoError; }
    // Follows the view's media player (a QML MediaPlayer): its position
    // (reported ten times a second while it plays, and after each seek)
    // becomes currentVideoTime, its duration videoDuration. The player is
    // read through its properties, so nothing here depends on the media
    // library; it is let go when it is destroyed.
    Q_INVOKABLE void attachPlayer(QObject *player);
    // Seeks the attached player (never before 0).
    Q_INVOKABLE void seekPlayer(double seconds);
    // The caption's click: to the start of the transcript's segment under
    // the playhead; nothing when none is there.
    Q_INVOKABLE void seekToCurrentCaption();
    double videoDuration() const { return m_duration; }

    // What the player reports: loaded, playing or not, and a failure to
    // open or decode the file (the error state shows the first reason).
    Q_INVOKABLE void reportLoaded();
    Q_INVOKABLE void reportPlaying(bool playing);
    Q_INVOKABLE void reportPlayerError(const QString &reason);

    // The first segment of `sorted` (by start) that is not ignored and whose
    // window, moved by `offset`, holds `t`; null when none does.
    static std::shared_ptr<Segment> segmentAt(const std::vector<std::shared_ptr<Segment>> &sorted, double offset,
                                              double t);
    static std::vector<std::shared_ptr<Segment>> sortedByStart(std::vector<std::shared_ptr<Segment>> segments);
    // The name the picker shows for a language code: its English name,
    // word by word capitalised; the code in upper case when it has none.
    static QString languageLabel(const QString &code);

Q_SIGNALS:
    void currentVideoTimeChanged();
    void captionsLanguageChanged();
    void captionChanged();
    void videoErrorChanged();
    void videoDurationChanged();

private Q_SLOTS:
    void readPlayerPosition();
    void readPlayerDuration();

private:
    void resolveVideo();
    void setVideoError(const QString &reason);

    ModelContext *m_context;
    std::shared_ptr<Transcript> m_transcript;
    double m_time = 0;
    std::optional<QString> m_language;
    std::optional<QByteArray> m_bookmark;
    QUrl m_videoUrl;
    QString m_videoError;
    QPointer<QObject> m_player;
    double m_duration = 0;
    RowListModel m_languages;
    Logger m_log;
};

} // namespace Corvane
