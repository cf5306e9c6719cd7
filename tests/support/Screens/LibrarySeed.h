#pragma once

// Records for screens to show: a transcript with its recording's title and
// one segment per text (4 s each), inserted into `context` (save it after).

#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"

#include <QStringList>

#include <memory>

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

} // namespace Corvane::Testing
