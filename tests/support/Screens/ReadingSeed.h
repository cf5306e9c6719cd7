#pragma once

// A transcript for the reading components: an interview in two voices (Ada
// and Ben, each with a colour), recorded in three takes (index 1, 2, 3), with
// markers (one untitled), notes and 1 024 stored waveform peaks, inserted
// into `context` (save it after). Times: 12 segments of 5 s from 0 s, so the
// recording lasts 60 s; take 2 starts at 20 s, take 3 at 40 s; markers at
// 10 s ("Budget") and 30 s (untitled); segment 7 (30–35 s) is ignored.

#include "Models/Marker.h"
#include "Models/Note.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Take.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"

#include <QByteArray>
#include <QStringList>

#include <cmath>
#include <memory>

namespace Corvane::Testing {

struct ReadingSeed
{
    std::shared_ptr<Transcript> transcript;
    std::shared_ptr<Recording> recording;
    std::shared_ptr<Speaker> ada;
    std::shared_ptr<Speaker> ben;
    std::vector<std::shared_ptr<Segment>> segments;
};

// Peaks of a spoken recording: louder words, quieter pauses, never random.
inline QByteArray readingPeaks(int count = 1024)
{
    QByteArray peaks(count, '\0');
    for (int i = 0; i < count; ++i) {
        const double word = std::abs(std::sin(i * 0.21)) * std::abs(std::sin(i * 0.033));
        peaks[i] = char(quint8(20 + word * 235));
    }
    return peaks;
}

inline ReadingSeed addReadingTranscript(ModelContext &context,
                                        const QString &title = QStringLiteral("Studio interview"))
{
    ReadingSeed seed;
    seed.ada = Speaker::make(QUuid::createUuid(), QStringLiteral("Ada"), QStringLiteral("#6EA8FF"));
    seed.ben = Speaker::make(QUuid::createUuid(), QStringLiteral("Ben"), QStringLiteral("#C98668"));
    context.insert(seed.ada);
    context.insert(seed.ben);

    seed.recording = Recording::make();
    seed.recording->setTitle(title);
    seed.recording->setDurationSeconds(60);
    seed.recording->setWaveformPeaks(readingPeaks());
    context.insert(seed.recording);
    seed.transcript = Transcript::make();
    context.insert(seed.transcript);
    seed.transcript->setRecording(seed.recording);

    const QStringList texts{
        QStringLiteral("Welcome back to the studio."),
        QStringLiteral("Today we talk about the budget for the café."),
        QStringLiteral("Thanks for having me."),
        QStringLiteral("The budget grew by a third this year."),
        QStringLiteral("Where did the money go?"),
        QStringLiteral("Mostly into new machines and one more barista."),
        QStringLiteral("Ignore this aside about the weather."),
        QStringLiteral("And the next year?"),
        QStringLiteral("We plan a second café by the river."),
        QStringLiteral("That sounds ambitious."),
        QStringLiteral("It is, but the numbers hold."),
        QStringLiteral("Thank you, Ben."),
    };
    // Who speaks each segment: 0 Ada, 1 Ben.
    const int voices[] = {0, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0};
    for (int i = 0; i < texts.size(); ++i) {
        auto segment = Segment::make(QUuid::createUuid(), i * 5.0, i * 5.0 + 5.0, texts.at(i));
        segment->setIsIgnored(i == 6);
        context.insert(segment);
        segment->setTranscript(seed.transcript);
        segment->setSpeaker(voices[i] == 0 ? seed.ada : seed.ben);
        seed.segments.push_back(segment);
    }
    for (auto [index, start] : {std::pair{1, 0.0}, std::pair{2, 20.0}, std::pair{3, 40.0}}) {
        auto take = Take::make(QUuid::createUuid(), index, start, 20.0);
        context.insert(take);
        take->setRecording(seed.recording);
    }
    auto budget = Marker::make(QUuid::createUuid(), 10.0, QStringLiteral("Budget"));
    auto untitled = Marker::make(QUuid::createUuid(), 30.0, QString());
    for (const auto &marker : {budget, untitled}) {
        context.insert(marker);
        marker->setRecording(seed.recording);
    }
    for (double at : {12.0, 47.0}) {
        auto note = Note::make(QUuid::createUuid(), at, QStringLiteral("Check this figure"));
        context.insert(note);
        note->setRecording(seed.recording);
    }
    return seed;
}

} // namespace Corvane::Testing
