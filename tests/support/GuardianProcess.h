#pragma once

// A guardian: a process that outlives the test program that started it, so
// that what the program leaves behind (processes, folders) is cleaned up
// however it ends — a crash, or CTest killing it at its time-out together
// with the tree of processes below it.

#include <functional>
#include <initializer_list>

namespace Corvane::Testing::GuardianProcess {

// Runs `body` in a grandchild handed to init (or the nearest subreaper) as
// soon as its parent exits, which this waits for. False when either fork
// failed (errno says why). `body` must not return: end it with _exit.
bool start(const std::function<void()> &body);

// In the guardian, first: ignores the signals a terminal or CTest sends the
// test program's group, points the standard streams at /dev/null (CTest
// waits for the program's output pipe to close), moves the descriptors in
// `keep` to 3, 4, … in their order and closes every other one.
void detach(std::initializer_list<int> keep);

} // namespace Corvane::Testing::GuardianProcess
