#pragma once

// The one screen fixture of a bench program, made on first use and destroyed
// with the application object: its windows cannot outlive the application,
// and a function-local static would be destroyed after main() returned, with
// the application already gone. Link corvane_screen_test_support.

#include "support/Screens/ScreenFixture.h"

#include <QCoreApplication>

#include <memory>

namespace Corvane::Bench {

inline Testing::ScreenFixture &sharedScreenFixture()
{
    static std::unique_ptr<Testing::ScreenFixture> instance;
    if (!instance) {
        instance = std::make_unique<Testing::ScreenFixture>();
        qAddPostRoutine([] { instance.reset(); });
    }
    return *instance;
}

} // namespace Corvane::Bench
