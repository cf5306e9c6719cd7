#pragma once

// The strip at the top of a transcript page whose recording belongs to a
// meeting: the platform the meeting ran on (the meeting's title never
// shows) with its favourite star; its scheduled, start and end times and,
// when it both started and ended later than it started, its length; the
// people heard in the shown transcript (six avatars, then "+N"); and its
// live summary and notes when there are any (text of spaces included).
// Only the star edits anything: it flips the meeting's flag and saves, and
// a failed save puts the flag back. Where the page can open other screens,
// the header opens the meeting's own page (its recordings, segments, notes).

#include "Platform/Store/PersistentIdentifier.h"
#include "Platform/ViewModel/RowListModel.h"

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class Meeting;

class TranscriptMeetingHeader : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the transcript page's view model")
    Q_PROPERTY(bool hasMeeting READ hasMeeting NOTIFY changed FINAL)
    Q_PROPERTY(QString headline READ headline NOTIFY changed FINAL)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY changed FINAL)
    // { label, value } for each time the meeting has, in order.
    Q_PROPERTY(QVariantList times READ times NOTIFY changed FINAL)
    // Roles: speakerId, name, color (the first six people).
    Q_PROPERTY(Corvane::RowListModel *people READ people CONSTANT FINAL)
    // "+N" for the people not shown; empty for six or fewer.
    Q_PROPERTY(QString morePeopleText READ morePeopleText NOTIFY changed FINAL)
    Q_PROPERTY(QString liveSummary READ liveSummary NOTIFY changed FINAL)
    Q_PROPERTY(QString notes READ notes NOTIFY changed FINAL)
    Q_PROPERTY(bool canOpenMeeting READ canOpenMeeting NOTIFY changed FINAL)

public:
    struct Person
    {
        QUuid id;
        QString name;
        QString color;
    };
    // Stores the meeting's favourite flag; on failure the page puts it back
    // and says why. True when it is kept.
    using Save = std::function<bool(const std::shared_ptr<Meeting> &meeting, bool favorite)>;
    // Shows the page of the stored meeting with this identity.
    using OpenMeeting = std::function<void(const PersistentIdentifier &meeting)>;

    static constexpr int kShownPeople = 6;

    explicit TranscriptMeetingHeader(Save save, QObject *parent = nullptr);
    ~TranscriptMeetingHeader() override;

    // The meeting (none hides the header) and the people of the shown
    // transcript, sorted by name.
    void load(std::shared_ptr<Meeting> meeting, const std::vector<Person> &people);

    bool hasMeeting() const { return m_meeting != nullptr; }
    QString headline() const;
    bool isFavorite() const;
    QVariantList times() const;
    RowListModel *people() { return &m_people; }
    QString morePeopleText() const;
    QString liveSummary() const;
    QString notes() const;

    Q_INVOKABLE void toggleFavorite();
    // Where the meeting page can be shown; none hides the header's link.
    void setOpenMeeting(OpenMeeting open);
    bool canOpenMeeting() const { return m_meeting && bool(m_openMeeting); }
    Q_INVOKABLE void openMeeting();

    // A time as the header shows it: the abbreviated date and the short time.
    static QString timeText(const QDateTime &when, const QLocale &locale = QLocale());
    // The meeting's length, "m:ss" below an hour and "h:mm:ss" from one on;
    // none unless it ended after it started.
    static std::optional<QString> durationText(const std::optional<QDateTime> &startedAt,
                                               const std::optional<QDateTime> &endedAt);

Q_SIGNALS:
    void changed();

private:
    Save m_save;
    OpenMeeting m_openMeeting;
    std::shared_ptr<Meeting> m_meeting;
    RowListModel m_people;
    int m_peopleCount = 0;
};

} // namespace Corvane
