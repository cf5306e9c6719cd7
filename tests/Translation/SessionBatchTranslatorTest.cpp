// The on-device batch translator over a scripted session: answers come back
// in input order whatever order the engine used, a missing answer is an error
// rather than an empty line, an empty batch opens no session, and the
// system's own session says why it cannot translate.
#include "Translation/SessionBatchTranslator.h"
#include "Translation/SessionBatchTranslatorFactory.h"
#include "Translation/TranslationError.h"
#include "Translation/UnavailableTranslationSession.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TranslationLanguages.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Corvane;
using namespace Corvane::Testing;
using Response = OnDeviceTranslationSession::Response;

namespace {

// Answers with the given identifiers, in the given order, each text upper-cased.
class ScriptedSession final : public OnDeviceTranslationSession
{
public:
    // `sessions` counts constructed sessions. It is raised here, not in `translations`, so a
    // session that is opened but never used would still be counted.
    ScriptedSession(QStringList answerOrder, int *sessions, bool fail = false)
        : m_answerOrder(std::move(answerOrder))
        , m_fail(fail)
    {
        ++*sessions;
    }

    QCoro::Task<QList<Response>> translations(QList<Request> requests) override
    {
        if (m_fail)
            throw std::runtime_error("language assets are not installed");
        QList<Response> responses;
        // Follows the scripted order, not that of the requests. An identifier listed twice is
        // answered twice, one left out gets no answer, and one that matches no request is skipped.
        for (const QString &id : m_answerOrder) {
            const auto it = std::find_if(requests.begin(), requests.end(),
                                         [&id](const Request &request) { return request.clientIdentifier == id; });
            if (it != requests.end())
                responses.append({id, it->sourceText.toUpper()});
        }
        // Added to each successful reply: an answer without an identifier belongs to no line, and
        // the translator has to pass over it.
        responses.append({std::nullopt, QStringLiteral("no identifier")});
        co_return responses;
    }

private:
    QStringList m_answerOrder;
    bool m_fail;
};

SessionBatchTranslator translatorAnswering(QStringList order, int *sessions, bool fail = false)
{
    // `order` and `fail` are copied into the callback, which may run long after this function
    // returns. `sessions` is only a pointer, so the caller's counter must outlive the translator.
    return SessionBatchTranslator(kEnglish, kGerman, [order, sessions, fail](const auto &, const auto &) {
        // Converted to the base pointer here, so that the lambda's return type is the interface
        // and not the scripted class.
        return std::unique_ptr<OnDeviceTranslationSession>(std::make_unique<ScriptedSession>(order, sessions, fail));
    });
}

TranslationError errorOf(BatchTextTranslator &translator, QStringList texts)
{
    try {
        runTask(translator.translate(std::move(texts)));
    } catch (const TranslationError &error) {
        return error;
    }
    ADD_FAILURE() << "the batch succeeded";
    // Only there to give the function a value to return; the failure above has already been
    // recorded.
    return TranslationError::unsupportedLanguage(QString());
}

} // namespace

TEST(SessionBatchTranslator, AnswersComeBackInInputOrder)
{
    int sessions = 0;
    // Identifiers are zero-based positions. The session replies THREE, ONE, TWO, TWO and one
    // without an identifier, and the three lines still come out in order, with the repeated answer
    // adding none.
    auto translator = translatorAnswering({"2", "0", "1", "1"}, &sessions);
    EXPECT_EQ(runTask(translator.translate({"one", "two", "three"})), QStringList({"ONE", "TWO", "THREE"}));
    EXPECT_EQ(runTask(translator.translate({})), QStringList());
    EXPECT_EQ(sessions, 1); // one per batch, none for an empty one
}

TEST(SessionBatchTranslator, AMissingAnswerOrAFailingEngineIsProviderUnavailable)
{
    int sessions = 0;
    auto partial = translatorAnswering({"0", "2"}, &sessions);
    const TranslationError missing = errorOf(partial, {"one", "two", "three"});
    EXPECT_EQ(missing.code(), TranslationErrorCode::providerUnavailable);
    EXPECT_TRUE(missing.message().contains(QStringLiteral("line 2 of 3"))) << missing.message().toStdString();

    // Has to exist before the failing batch runs, since the log line is written during that run.
    LogCapture log;
    // The empty order plays no part here: the session throws before it looks at it.
    auto failing = translatorAnswering({}, &sessions, true);
    const TranslationError failed = errorOf(failing, {"one"});
    EXPECT_EQ(failed.code(), TranslationErrorCode::providerUnavailable);
    // The engine's own words follow the language pair, so the cause is not lost when the error is
    // turned into a `TranslationError`.
    EXPECT_TRUE(failed.message().contains(QStringLiteral("On-device translation failed (en->de): language assets")))
        << failed.message().toStdString();
    EXPECT_EQ(log.linesContaining(QStringLiteral("TranslationSession en->de failed")).size(), 1);
}

TEST(SessionBatchTranslator, TheSystemFactoryReportsTheMissingEngine)
{
    SessionBatchTranslatorFactory factory;
    // Making the translator succeeds even without an engine; the reason appears only when a batch
    // is run.
    const auto translator = runTask(factory.makeTranslator(kEnglish, kGerman));
    ASSERT_TRUE(translator);
    const TranslationError error = errorOf(*translator, {"Hello"});
    EXPECT_EQ(error.code(), TranslationErrorCode::providerUnavailable);
    EXPECT_TRUE(error.message().contains(UnavailableTranslationSession::reason())) << error.message().toStdString();
}
