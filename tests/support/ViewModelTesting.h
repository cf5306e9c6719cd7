#pragma once

// What every view-model test needs besides GoogleTest:
//
//   settle(model)                 waits until its busy work is done
//   destroyDuringWork(...)        destroys it while its work runs
//   checkListModel(model)         watches a list model for contract breaks
//
// (support/Gate.h holds a fake service's work until the test opens it.)
//
// Header-only: a test that includes it links the view-model base
// (corvane_platformviewmodel) already.

#include "Platform/ViewModel/ViewModel.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace Corvane::Testing {

// Waits until `viewModel` has no busy work left; false when `timeout` passes
// first (assert on it).
inline bool settle(const ViewModel &viewModel, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    return QTest::qWaitFor([&viewModel] { return !viewModel.isBusy(); }, int(timeout.count()));
}

// Lets everything queued run: posted events, deferred deletions, resumed
// coroutines.
inline void drainEvents()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Starts work on `viewModel` with `start`, destroys the view model while the
// work is still running (it must be: the work should wait on a Gate), then
// lets the work end with `finishWork` and drains the event loop. Nothing may
// crash; the caller then checks that nothing the work would have done after
// its await happened (no store write, no follow-up call).
template<typename VM>
void destroyDuringWork(std::unique_ptr<VM> viewModel, const std::function<void(VM &)> &start,
                       const std::function<void()> &finishWork)
{
    start(*viewModel);
    ASSERT_TRUE(viewModel->isBusy()) << "the work has to be running when the view model goes";
    viewModel.reset();
    finishWork();
    drainEvents();
}

// Watches `model` for breaks of the item-model contract (a failure is fatal)
// for as long as the returned tester lives, and checks once that every named
// role of every row answers.
[[nodiscard]] inline std::unique_ptr<QAbstractItemModelTester> checkListModel(QAbstractItemModel &model)
{
    auto tester = std::make_unique<QAbstractItemModelTester>(
        &model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto roles = model.roleNames();
    for (int row = 0; row < model.rowCount(); ++row) {
        for (auto role = roles.constBegin(); role != roles.constEnd(); ++role)
            EXPECT_TRUE(model.index(row, 0).data(role.key()).isValid())
                << "row " << row << " has no value for role " << role.value().constData();
    }
    EXPECT_FALSE(model.index(model.rowCount(), 0).isValid());
    return tester;
}

} // namespace Corvane::Testing
