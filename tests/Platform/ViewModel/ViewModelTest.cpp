/*
 * Drives a probe view model through its `steps` channel: a run started by act() or
 * actInBackground() waits until send() hands it a value, so a test decides when work ends and can
 * look at the state before and after. waitUntil() then lets the expected condition come about,
 * while signal spies count how often the busy state and the error message really changed. Runs
 * from act() count towards isBusy(); those from actInBackground() do not, yet a failure in either
 * ends up in errorMessage().
 */
#include "ProbeViewModel.h"

#include "Platform/ComponentError.h"

#include "support/RunTask.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

enum class ProbeErrorCode { unreachable };
using ProbeError = ComponentError<ProbeErrorCode>;

} // namespace

TEST(ViewModelTest, BusyWhileAnyWorkRunsSignalledOnlyOnRealChange)
{
    ProbeViewModel model;
    QSignalSpy busyChanged(&model, &ViewModel::busyChanged);
    EXPECT_FALSE(model.isBusy());
    model.act();
    // Two overlapping runs give one busyChanged: the signal follows the step from idle to busy,
    // and the second run finds the model busy already.
    model.act();
    EXPECT_TRUE(model.isBusy());
    EXPECT_EQ(busyChanged.count(), 1);

    model.steps.send(1);
    ASSERT_TRUE(waitUntil([&] { return model.finishedWork == 1; }));
    EXPECT_TRUE(model.isBusy()) << "the second run is still waiting";
    EXPECT_EQ(busyChanged.count(), 1);

    // This ends the last waiting run, so busy falls back to false and the count goes from 1 to 2.
    model.steps.send(2);
    ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
    EXPECT_EQ(busyChanged.count(), 2);
}

TEST(ViewModelTest, FailuresBecomeTheErrorMessageAndNothingEscapes)
{
    struct Case
    {
        const char *label;
        std::function<void()> then;
        QString expected;
    };
    // A cancelled run leaves the message empty just as a successful one does, so cancelling shows
    // the user nothing.
    const Case cases[] = {
        {"our error",
         [] {
             throw ProbeError(ProbeErrorCode::unreachable, QStringLiteral("Server unreachable"), ErrorDomain::network);
         },
         QStringLiteral("Server unreachable")},
        {"another exception", [] { throw std::runtime_error("disk full"); }, QStringLiteral("disk full")},
        {"cancellation is no error", [] { throw CancelledError(); }, QString()},
        {"success", [] {}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ProbeViewModel model;
        QSignalSpy errorChanged(&model, &ViewModel::errorMessageChanged);
        model.act(c.then);
        model.steps.send(1);
        ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
        EXPECT_EQ(model.errorMessage(), c.expected);
        // An empty message that stays empty is no change, so those rows expect 0 signals rather
        // than 1.
        EXPECT_EQ(errorChanged.count(), c.expected.isEmpty() ? 0 : 1);
    }
}

TEST(ViewModelTest, WorkThatThrowsBeforeItsTaskExistsIsAFailureToo)
{
    ProbeViewModel model;
    // The failure has been dealt with by the time this returns, which is why the checks below need
    // no waitUntil().
    model.actThrowingAtOnce();
    EXPECT_FALSE(model.isBusy());
    EXPECT_EQ(model.errorMessage(), QStringLiteral("could not begin"));
}

TEST(ViewModelTest, ANewRunClearsTheLastErrorAndClearErrorDoesToo)
{
    ProbeViewModel model;
    model.actThrowingAtOnce();
    ASSERT_FALSE(model.errorMessage().isEmpty());
    model.act();
    EXPECT_TRUE(model.errorMessage().isEmpty()) << "the message belongs to the run that failed";
    model.steps.send(1);
    ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));

    model.actThrowingAtOnce();
    // Created after the failure so that it counts only the clearing; the second clearError() finds
    // nothing to clear and adds no signal.
    QSignalSpy errorChanged(&model, &ViewModel::errorMessageChanged);
    model.clearError();
    model.clearError();
    EXPECT_TRUE(model.errorMessage().isEmpty());
    EXPECT_EQ(errorChanged.count(), 1);
}

TEST(ViewModelTest, DestroyingTheViewModelCancelsItsWork)
{
    auto model = std::make_unique<ProbeViewModel>();
    // These handles are taken before the reset because the model cannot be asked afterwards; they
    // still reach the state its work shares.
    const auto cancelled = model->cancelledWork;
    const auto lifetime = model->lifetime();
    const auto steps = model->steps;
    model->act();
    model->actInBackground();
    EXPECT_TRUE(steps.hasReaders());
    model.reset();
    EXPECT_TRUE(lifetime.isCancelled());
    // One cancellation comes from act() and one from actInBackground(), so both kinds of work end
    // with the model.
    ASSERT_TRUE(waitUntil([&] { return *cancelled == 2; }));
    EXPECT_FALSE(steps.hasReaders());
    steps.send(1);
    spinFor(20ms);
    EXPECT_EQ(steps.bufferedCount(), 1u) << "nothing reads for a view model that is gone";
}

TEST(ViewModelTest, FollowedWorkIsNotBusyButItsFailureIsShown)
{
    ProbeViewModel model;
    QSignalSpy busyChanged(&model, &ViewModel::busyChanged);
    model.actInBackground([] { throw std::runtime_error("stream broke"); });
    EXPECT_FALSE(model.isBusy());
    model.steps.send(1);
    ASSERT_TRUE(waitUntil([&] { return !model.errorMessage().isEmpty(); }));
    EXPECT_EQ(model.errorMessage(), QStringLiteral("stream broke"));
    EXPECT_EQ(busyChanged.count(), 0);
}
