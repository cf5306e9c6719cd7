#pragma once

// A transcript of 3 hours to read: `segments` segments of 0.54 s (20 000 by
// default) in two voices, turns of 1 to 6 segments, a marker every 100
// segments and a take every 5 000, on a recording with waveform peaks;
// inserted into `context` and saved. The most segments a reading page has
// to lay out.
//
// addConversation(): `seconds` of talk as speech recognition writes it down:
// sentences of 8 to 14 words at some 150 words a minute (3 to 6 s each) in
// two voices taking turns of 1 to 5 sentences, a marker every 5 minutes and a
// take an hour (3 hours: some 2 400 segments).

#include "Models/Marker.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Take.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"

#include "support/Screens/ReadingSeed.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <random>

namespace Corvane::Bench {

// A recording of two speakers, Ada and Ben, with its empty transcript, as the
// long transcripts below start.
struct TwoSpeakerTranscript
{
    std::shared_ptr<Speaker> ada;
    std::shared_ptr<Speaker> ben;
    std::shared_ptr<Recording> recording;
    std::shared_ptr<Transcript> transcript;
};

inline TwoSpeakerTranscript addTwoSpeakerTranscript(ModelContext &context, const QString &title, double seconds)
{
    TwoSpeakerTranscript made;
    made.ada = Speaker::make(QUuid::createUuid(), QStringLiteral("Ada"), QStringLiteral("#6EA8FF"));
    made.ben = Speaker::make(QUuid::createUuid(), QStringLiteral("Ben"), QStringLiteral("#C98668"));
    context.insert(made.ada);
    context.insert(made.ben);
    made.recording = Recording::make();
    made.recording->setTitle(title);
    made.recording->setDurationSeconds(seconds);
    made.recording->setWaveformPeaks(Testing::readingPeaks());
    context.insert(made.recording);
    made.transcript = Transcript::make();
    context.insert(made.transcript);
    made.transcript->setRecording(made.recording);
    return made;
}

inline std::shared_ptr<Transcript> addLongTranscript(ModelContext &context, int segments = 20000,
                                                     const QString &title = QStringLiteral("Three hours"))
{
    std::mt19937 random(11);
    const auto [ada, ben, recording, transcript] = addTwoSpeakerTranscript(context, title, segments * 0.54);
    const QStringList words{"budget", "river", "café", "machines", "numbers", "studio", "plan", "year", "team"};
    bool adaSpeaks = true;
    int turnLeft = 0;
    for (int i = 0; i < segments; ++i) {
        if (turnLeft-- <= 0) {
            adaSpeaks = !adaSpeaks;
            turnLeft = 1 + int(random() % 6);
        }
        QStringList text;
        for (int w = 0; w < 8; ++w)
            text << words[int(random() % words.size())];
        auto segment = Segment::make(QUuid::createUuid(), i * 0.54, i * 0.54 + 0.54, text.join(u' '));
        context.insert(segment);
        segment->setTranscript(transcript);
        segment->setSpeaker(adaSpeaks ? ada : ben);
        if (i % 100 == 50) {
            auto marker = Marker::make(QUuid::createUuid(), i * 0.54, QStringLiteral("Marker %1").arg(i));
            context.insert(marker);
            marker->setRecording(recording);
        }
        if (i % 5000 == 0) {
            auto take = Take::make(QUuid::createUuid(), i / 5000 + 1, i * 0.54, 5000 * 0.54);
            context.insert(take);
            take->setRecording(recording);
        }
    }
    context.save();
    return transcript;
}

inline std::shared_ptr<Transcript> addConversation(ModelContext &context, double seconds = 3 * 3600,
                                                   const QString &title = QStringLiteral("Three hours"))
{
    std::mt19937 random(13);
    const QStringList words{"we",     "should", "look", "at",    "the",  "budget", "numbers", "before", "Monday",
                            "and",    "then",   "the",  "team",  "can",  "draft",  "a",       "plan",   "for",
                            "launch", "it",     "is",   "going", "to",   "take",   "a",       "while",  "client",
                            "call",   "review", "notes", "later", "agreed", "studio", "river",  "café",   "year"};
    const auto [ada, ben, recording, transcript] = addTwoSpeakerTranscript(context, title, seconds);
    bool adaSpeaks = true;
    int turnLeft = 0;
    double start = 0;
    double nextMarker = 150;
    for (int hour = 0; hour * 3600.0 < seconds; ++hour) {
        auto take = Take::make(QUuid::createUuid(), hour + 1, hour * 3600.0, std::min(3600.0, seconds - hour * 3600.0));
        context.insert(take);
        take->setRecording(recording);
    }
    while (start < seconds) {
        if (turnLeft-- <= 0) {
            adaSpeaks = !adaSpeaks;
            turnLeft = int(random() % 5);
            start += 0.3 + double(random() % 8) / 10; // the pause between speakers
        }
        const int count = 8 + int(random() % 7);
        QStringList text;
        for (int w = 0; w < count; ++w)
            text << words[int(random() % words.size())];
        QString sentence = text.join(u' ') + u'.';
        sentence[0] = sentence[0].toUpper();
        const double length = std::min(count * 0.4, seconds - start);
        auto segment = Segment::make(QUuid::createUuid(), start, start + length, sentence);
        context.insert(segment);
        segment->setTranscript(transcript);
        segment->setSpeaker(adaSpeaks ? ada : ben);
        start += length;
        if (start >= nextMarker) {
            auto marker = Marker::make(QUuid::createUuid(), start, QStringLiteral("Marker at %1 min").arg(int(start / 60)));
            context.insert(marker);
            marker->setRecording(recording);
            nextMarker += 300;
        }
    }
    context.save();
    return transcript;
}

} // namespace Corvane::Bench
