#pragma once

#include "Corvane/Screens/Onboarding/OnboardingViewModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Corvane::Testing {

// Runs grant() and waits until it has applied its outcome.
inline void granted(OnboardingViewModel &vm, OnboardingViewModel::PermissionStep step)
{
    QSignalSpy handled(&vm, &OnboardingViewModel::grantHandled);
    vm.grant(step);
    EXPECT_TRUE(handled.count() == 1 || handled.wait(5000));
}

} // namespace Corvane::Testing
