#pragma once

// The run's shared displays have one X clipboard each, for every test drawn
// on them: a test that sets it and reads it back races any other test doing
// the same (and one that ended while it held the clipboard leaves it empty).
// Such tests take turns (CLIPBOARD_TESTS in cmake/CorvaneTargets.cmake, which
// marks them CORVANE_TEST_CLIPBOARD=locked). This listener finds a test that
// left the clipboard its own without taking its turn: the run fails with its
// name, instead of another test failing at random some runs later.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvane::Testing {

class SharedClipboardCheck : public ::testing::EmptyTestEventListener
{
public:
    // Whether the tests of this process draw on a display other tests share
    // without taking turns on its clipboard. Call once the application exists.
    static bool isNeeded(bool ownDesktop);

    void OnTestEnd(const ::testing::TestInfo &test) override;

    // The tests that held the clipboard at their end, "Suite.Name".
    const std::vector<std::string> &offenders() const { return m_offenders; }

private:
    std::vector<std::string> m_offenders;
};

} // namespace Corvane::Testing
