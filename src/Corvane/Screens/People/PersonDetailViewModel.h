#pragma once

// The state behind the person page: one speaker (by its persistent identity)
// and everything it said, grouped by transcript. It reads only, and follows
// every save of speakers, segments, transcripts and recordings, so a rename,
// a recolour or a deleted speaker shows at once.
//
// - No speaker with that identity (never, or deleted since): hasSpeaker is
//   false and the title is the untitled text.
// - title: the name trimmed, or the untitled text when that is empty; name
//   is the name as stored.
// - segmentCount counts every segment of the speaker, also those without a
//   transcript; groups list only those with one. A speaker of the user
//   (role "user") stands for all of them, as in the sidebar: the page holds
//   the segments of every speaker of the user.
// - groups: one row per transcript (key: the transcript's id), newest
//   transcript first, with the roles "transcriptId", "title" (the recording's
//   title, or the untitled text) and "segments" (this speaker's segments of
//   it by start, each a map with "segmentId", "timestamp" (m:ss or h:mm:ss),
//   "excerpt" (at most 120 characters and "…") and "isFavorite").
// - openSegment() logs the transcript and, when transcripts can be opened
//   (canOpenTranscripts), opens it at that segment.
// - editor() hands the speaker to a new SpeakerEditViewModel (owned here;
//   the previous one goes).
// Main thread only.

#include "Corvane/Screens/People/SpeakerEditViewModel.h"
#include "Platform/Store/PersistentIdentifier.h"
#include "Platform/ViewModel/RecordListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace Corvane {

class AppCoordinator;
class ModelContext;
class ScreenNavigator;
class Speaker;

class PersonDetailViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(bool hasSpeaker READ hasSpeaker NOTIFY speakerChanged FINAL)
    Q_PROPERTY(QString name READ name NOTIFY speakerChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY speakerChanged FINAL)
    Q_PROPERTY(QString colorHex READ colorHex NOTIFY speakerChanged FINAL)
    Q_PROPERTY(QString avatarSymbol READ avatarSymbol NOTIFY speakerChanged FINAL)
    Q_PROPERTY(int segmentCount READ segmentCount NOTIFY speakerChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *groups READ groups CONSTANT FINAL)
    Q_PROPERTY(bool canOpenTranscripts READ canOpenTranscripts CONSTANT FINAL)

public:
    static constexpr int kExcerptLength = 120;

    // `navigator` and `coordinator` may be null; both must outlive the view model.
    PersonDetailViewModel(ModelContext &context, std::optional<PersistentIdentifier> speakerId,
                          ScreenNavigator *navigator = nullptr, AppCoordinator *coordinator = nullptr,
                          QObject *parent = nullptr);
    ~PersonDetailViewModel() override;
    // Where the edit sheet's name suggestions find contacts (none by default).
    void setNameSources(SpeakerNameSources sources) { m_nameSources = std::move(sources); }

    bool hasSpeaker() const { return m_speaker != nullptr; }
    QString name() const;
    QString title() const;
    QString colorHex() const;
    QString avatarSymbol() const;
    int segmentCount() const { return m_segmentCount; }
    RowListModel *groups() { return &m_groups; }
    bool canOpenTranscripts() const;

    Q_INVOKABLE void openSegment(const QString &transcriptId, const QString &segmentId);
    // A new editor of this speaker's name, colour and symbol; null without a speaker.
    Q_INVOKABLE Corvane::SpeakerEditViewModel *editor();

    // Start time as m:ss, or h:mm:ss from an hour; negative and non-finite count as 0.
    static QString timestamp(double seconds);
    // Trimmed; longer than 120 characters: the first 120 and "…".
    static QString excerpt(const QString &text);

Q_SIGNALS:
    void speakerChanged();

private:
    std::vector<RowListModel::Row> refresh();

    ModelContext &m_context;
    std::optional<PersistentIdentifier> m_speakerId;
    ScreenNavigator *m_navigator;
    AppCoordinator *m_coordinator;
    std::shared_ptr<Speaker> m_speaker;
    int m_segmentCount = 0;
    QString m_shown; // what the header showed last, to notify on a real change only
    RecordListModel m_groups;
    SpeakerNameSources m_nameSources;
    std::unique_ptr<SpeakerEditViewModel> m_editor;
};

} // namespace Corvane
