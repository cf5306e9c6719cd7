#pragma once

// Translated copies ("siblings") of a transcript: a transcript whose parent
// is the source and whose target language is the code, one segment per
// source segment with the source's times. The subtitle export and the
// transcript's translation tab make and reuse them the same way.
//
// - A text provider translates every segment that is not ignored, exactly one
//   answer each (a short or long answer fails and nothing is stored); ignored
//   segments keep their text and their mark, so nothing shows them.
// - A speech provider translates the recording's audio and brings its own
//   times; a meeting's audio is the mix of both its sides, made for the run
//   and removed after it. No audio (or a meeting missing a track) fails.
// - A failed save leaves nothing pending in the context.

#include "Translation/TranslationLanguage.h"
#include "Translation/TranslationProviderKind.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace Corvane {

class ModelContext;
class Transcript;
class TranslationProvider;

namespace TranslationSiblings {

struct Cue
{
    double startSeconds = 0;
    double endSeconds = 0;
    QString text;
    bool isIgnored = false;
};

// The source's segments in the target language (throws a TranslationError,
// or the provider's error, when they cannot be had).
QCoro::Task<QList<Cue>> translate(std::shared_ptr<TranslationProvider> provider, std::shared_ptr<Transcript> source,
                                  std::optional<TranslationLanguage> sourceLanguage, TranslationLanguage target);

// The engine tag a copy made by `kind` carries.
QString modelTag(TranslationProviderKind kind, const QString &targetCode);

// Stores a copy of `source` in `targetCode` made of `cues`; rethrows a failed
// save after taking the copy back out of the context.
std::shared_ptr<Transcript> store(ModelContext &context, const Transcript &source, const QString &targetCode,
                                  const QString &modelTag, const QList<Cue> &cues);

} // namespace TranslationSiblings

} // namespace Corvane
