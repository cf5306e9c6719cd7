#pragma once

// One timed piece of text to translate, with the language it is written in.
// Equality compares all four fields, the times as floating-point numbers.

#include "Translation/TranslationLanguage.h"

namespace Corvane {

struct TranslatableSegment
{
    double startSeconds = 0;
    double endSeconds = 0;
    QString text;
    TranslationLanguage sourceLanguage;

    bool operator==(const TranslatableSegment &) const = default;
};

inline size_t qHash(const TranslatableSegment &segment, size_t seed = 0) noexcept
{
    return qHashMulti(seed, segment.startSeconds, segment.endSeconds, segment.text, segment.sourceLanguage);
}

} // namespace Corvane
