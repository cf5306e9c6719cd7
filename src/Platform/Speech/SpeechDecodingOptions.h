#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace Corvane {

// Decoding settings of one pass, by role. Defaults are the ones the batch
// engine uses; settings the speech library has no equivalent for are absent.
struct SpeechDecodingOptions
{
    std::optional<QString> language; // none = English, never auto-detection
    // Detect the spoken language of each window first (language is then
    // ignored). Only multilingual models can.
    bool detectLanguage = false;
    // Write English text whatever the spoken language (multilingual models
    // only; an English-only model transcribes as usual).
    bool translate = false;
    double temperature = 0;
    double temperatureIncrementOnFallback = 0.2; // 0 = no fallback: plain greedy
    int temperatureFallbackCount = 5;
    int sampleLength = 224; // maximum tokens per window
    int topK = 5;           // best-of candidates at non-zero temperature
    bool usePrefillPrompt = true;
    bool withoutTimestamps = false;
    QList<int> promptTokens;
    bool suppressBlank = false;
    // The library measures repetition by token entropy rather than compression
    // ratio; 2.4 is the usual threshold for both.
    double compressionRatioThreshold = 2.4;
    double logProbThreshold = -1.0;
    double noSpeechThreshold = 0.6;
    bool singleSegment = false; // one segment per pass (rolling live windows)
};

} // namespace Corvane
