#pragma once

// Translates timed segments written in several languages into one target.
// Segments are grouped by their whole source language (tag and name), in the
// order each language first occurs; each group is sent as one batch to a
// translator the factory makes for that pair, one group after another. The
// answer has one translated segment per input segment, in input order, with
// the input's times.
//
// A translator must answer one translation per text: any other count ends
// the call with providerUnavailable "On-device translation returned N
// translations for M segments (source <tag>)." Errors of the factory or a
// translator pass through unchanged; nothing partial is returned.

#include "Translation/BatchTextTranslatorFactory.h"
#include "Translation/TranslatableSegment.h"
#include "Translation/TranslatedSegment.h"

#include <QList>

#include <memory>

namespace Corvane {

class SegmentTranslationOrchestrator
{
public:
    explicit SegmentTranslationOrchestrator(std::shared_ptr<BatchTextTranslatorFactory> factory);

    QCoro::Task<QList<TranslatedSegment>> translate(QList<TranslatableSegment> segments,
                                                    TranslationLanguage target) const;

private:
    std::shared_ptr<BatchTextTranslatorFactory> m_factory;
};

} // namespace Corvane
