#pragma once

// Records for screens to show: a transcript with its recording's title and
// one segment per text (4 s each), a meeting in two voices, and a small
// library around that meeting, inserted into `context` (save it after;
// ScreenProgram::seed saves).

#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <vector>

namespace Corvane::Testing {

// A null `title` makes a transcript without a recording (an untitled one).
inline std::shared_ptr<Transcript> addTranscript(ModelContext &context, const QString &title, const QStringList &texts)
{
    auto transcript = Transcript::make();
    context.insert(transcript);
    if (!title.isNull()) {
        auto recording = Recording::make();
        recording->setTitle(title);
        context.insert(recording);
        transcript->setRecording(recording);
    }
    double start = 0;
    for (const QString &text : texts) {
        auto segment = Segment::make(QUuid::createUuid(), start, start + 4, text);
        context.insert(segment);
        segment->setTranscript(transcript);
        start += 4;
    }
    return transcript;
}

// A transcript made at `created` of one 5-s line, its recording titled and
// 30 s long: for libraries whose order by date is part of what is shown.
inline std::shared_ptr<Transcript> addDatedTranscript(ModelContext &context, const QString &title, const QString &text,
                                                      const QDateTime &created)
{
    auto recording = Recording::make(QUuid::createUuid(), created, 30.0);
    recording->setTitle(title);
    auto transcript = Transcript::make(QUuid::createUuid(), created, QStringLiteral("en"));
    auto segment = Segment::make(QUuid::createUuid(), 0.0, 5.0, text);
    context.insert(recording);
    context.insert(transcript);
    context.insert(segment);
    transcript->setSegments({segment});
    transcript->setRecording(recording);
    return transcript;
}

// An ended meeting, "Weekly sync": the recording "Room" whose transcript has
// four lines said in turn by Ana and Bo, and a further recording "Hallway"
// with an empty transcript.
inline std::shared_ptr<Meeting> addTwoSpeakerMeeting(ModelContext &context)
{
    auto meeting = Meeting::make(QUuid::createUuid(), QStringLiteral("Weekly sync"));
    meeting->setEndedAt(QDateTime::currentDateTimeUtc());
    context.insert(meeting);
    auto ana = Speaker::make(QUuid::createUuid(), QStringLiteral("Ana"), QStringLiteral("#6EA8FF"));
    auto bo = Speaker::make(QUuid::createUuid(), QStringLiteral("Bo"), QStringLiteral("#E58A5B"));
    context.insert(ana);
    context.insert(bo);
    const auto recording = [&](const QString &title) {
        auto made = Recording::make();
        made->setTitle(title);
        context.insert(made);
        made->setMeeting(meeting);
        return made;
    };
    auto transcript = Transcript::make();
    context.insert(transcript);
    transcript->setRecording(recording(QStringLiteral("Room")));
    const std::vector<std::pair<const char *, std::shared_ptr<Speaker>>> lines{
        {"Good morning. Let's go through the launch checklist.", ana},
        {"The budget review moved to Friday.", bo},
        {"Then the design freeze stays on Wednesday.", ana},
        {"Agreed. I'll send the notes after the call.", bo},
    };
    double start = 0;
    for (const auto &[text, speaker] : lines) {
        auto segment = Segment::make(QUuid::createUuid(), start, start + 5, QString::fromUtf8(text));
        context.insert(segment);
        segment->setTranscript(transcript);
        segment->setSpeaker(speaker);
        start += 6;
    }
    auto hallway = Transcript::make();
    context.insert(hallway);
    hallway->setRecording(recording(QStringLiteral("Hallway")));
    return meeting;
}

// A library over the meeting of addTwoSpeakerMeeting, for the pages that
// show it: the meeting alone, as made, or with its transcripts dated an hour
// ("Room") and two hours ("Hallway") back and the plain transcript "Grocery
// list" (12 s) made now, the newest of three.
enum class MeetingLibrary { meetingOnly, withPlainTranscript };

inline std::shared_ptr<Meeting> addMeetingLibrary(ModelContext &context, MeetingLibrary library)
{
    auto meeting = addTwoSpeakerMeeting(context);
    if (library == MeetingLibrary::meetingOnly)
        return meeting;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto &recording : context.fetch<Recording>())
        recording->transcript()->setCreatedAt(now.addSecs(recording->title() == u"Room" ? -3600 : -7200));
    auto plain = addTranscript(context, QStringLiteral("Grocery list"), {QStringLiteral("Milk and bread.")});
    plain->setCreatedAt(now);
    plain->recording()->setDurationSeconds(12);
    return meeting;
}

} // namespace Corvane::Testing
