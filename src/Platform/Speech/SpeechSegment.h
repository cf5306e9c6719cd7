#pragma once

#include <QList>
#include <QString>

namespace Corvane {

// A segment as the recogniser reports it (times in seconds, float as the
// library gives them; text raw, special tokens possibly included).
struct SpeechSegment
{
    float startSeconds = 0;
    float endSeconds = 0;
    QString text;

    bool operator==(const SpeechSegment &) const = default;
};

struct SpeechResult
{
    QString language;
    QList<SpeechSegment> segments;
};

} // namespace Corvane
