// Preparing a language pair: unavailable on this system with its reason, and
// the request and outcome rules with a scripted system preparation.

#include "Translation/LanguagePackInstallCoordinator.h"
#include "Translation/LanguagePackPreparation.h"
#include "Platform/Cancellation.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

using State = LanguagePackInstallCoordinator::InstallState;

// Waits for `release` (when given), then succeeds or throws `failure`.
class ScriptedPreparation final : public LanguagePackPreparation
{
public:
    // `release` may be null, and then the preparation ends without waiting. `calls` is borrowed
    // and must outlive this object.
    ScriptedPreparation(QString failure, std::shared_ptr<CancellationSource> release, int *calls)
        : m_failure(std::move(failure))
        , m_release(std::move(release))
        , m_calls(calls)
    {
    }

    QCoro::Task<void> prepareTranslation() override
    {
        // Counted before the wait, so a second preparation would show in the count even while the
        // first is still suspended.
        ++*m_calls;
        if (m_release)
            co_await m_release->token().cancelled();
        // Checked after the wait, so a failure also arrives only once the test lets go. An empty
        // text means success.
        if (!m_failure.isEmpty())
            throw std::runtime_error(m_failure.toStdString());
    }

private:
    QString m_failure;
    std::shared_ptr<CancellationSource> m_release;
    int *m_calls;
};

const TranslationLanguage english = TranslationLanguage::english();
const TranslationLanguage japanese = TranslationLanguage::japanese();

} // namespace

TEST(LanguagePackInstallCoordinator, OnThisSystemEveryRequestFailsWithTheReason)
{
    // Built without a preparation factory, the coordinator takes its default path, which this test
    // expects to fail.
    LanguagePackInstallCoordinator coordinator;
    EXPECT_EQ(coordinator.state(), State{});
    coordinator.requestInstall(english, japanese);
    // Read straight after the request, with no waiting in between: the failure has to be set
    // before `requestInstall` returns.
    EXPECT_EQ(coordinator.state(), State::failed(LanguagePackInstallCoordinator::unavailableReason()));
    EXPECT_FALSE(coordinator.configuration());
}

TEST(LanguagePackInstallCoordinator, APreparationEndsFinishedOrFailedAndClearsThePair)
{
    // The empty text runs the successful round and the other the failing one. Both share the
    // checks up to the final state.
    for (const QString &failure : {QString(), QStringLiteral("download refused")}) {
        SCOPED_TRACE(failure.toStdString());
        int calls = 0;
        auto release = std::make_shared<CancellationSource>();
        // The lambda captures by reference, so `failure`, `release` and `calls` have to be
        // declared before the coordinator and stay alive while it may prepare.
        LanguagePackInstallCoordinator coordinator([&](const LanguagePackInstallCoordinator::Configuration &) {
            return std::make_unique<ScriptedPreparation>(failure, release, &calls);
        });
        coordinator.requestInstall(english, japanese);
        // The preparation is held at its wait here, which keeps `installing` in place long enough
        // to be checked.
        EXPECT_EQ(coordinator.state(), State::installing(english, japanese));
        EXPECT_EQ(coordinator.configuration(),
                  (LanguagePackInstallCoordinator::Configuration{english.bcp47, japanese.bcp47}));
        // The same pair again while it is prepared changes nothing.
        coordinator.requestInstall(english, japanese);
        // Cancelling is the go signal in this script, not an abort: it ends the wait in
        // `prepareTranslation`, which then succeeds or throws.
        release->cancel();
        ASSERT_TRUE(waitUntil([&] { return coordinator.state().kind != State::Kind::installing; }));
        // One call for two requests shows that the repeated request started no second preparation.
        EXPECT_EQ(calls, 1);
        // The text thrown by the preparation becomes the reason of the failed state unchanged.
        EXPECT_EQ(coordinator.state(), failure.isEmpty() ? State::finished(english, japanese) : State::failed(failure));
        EXPECT_FALSE(coordinator.configuration());
    }
}
