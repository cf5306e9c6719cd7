#pragma once

// Translates a batch of texts for one pair through one on-device session:
// text i goes out with client identifier "i" (decimal), and the answers are
// put back in input order by that identifier (the later of two answers with
// one identifier wins; answers without one are skipped). Every batch opens a
// session of its own. An empty batch opens none.
//
// A text the engine did not answer for is an error (providerUnavailable),
// never an empty translation: a silently empty line would lose text from
// transcripts and subtitles. Engine failures become providerUnavailable with
// "On-device translation failed (<source>-><target>): <reason>", logged once.

#include "Translation/BatchTextTranslator.h"
#include "Translation/OnDeviceTranslationSession.h"
#include "Translation/TranslationLanguage.h"

#include <functional>
#include <memory>

namespace Corvane {

class SessionBatchTranslator final : public BatchTextTranslator
{
public:
    using SessionMaker = std::function<std::unique_ptr<OnDeviceTranslationSession>(const TranslationLanguage &source,
                                                                                   const TranslationLanguage &target)>;

    SessionBatchTranslator(TranslationLanguage source, TranslationLanguage target, SessionMaker makeSession);

    QCoro::Task<QStringList> translate(QStringList texts) override;

    // The answers in input order; throws providerUnavailable for a missing one.
    static QStringList reorder(const QList<OnDeviceTranslationSession::Response> &responses, qsizetype count);

private:
    TranslationLanguage m_source;
    TranslationLanguage m_target;
    SessionMaker m_makeSession;
};

} // namespace Corvane
