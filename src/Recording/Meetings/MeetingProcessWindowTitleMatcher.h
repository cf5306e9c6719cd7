#pragma once

// Whether a window title shows a call in progress, per meeting platform.
// Tests are case-sensitive; each platform has its own patterns, taken from
// the call windows of its clients, so that an ordinary title that merely
// contains a word like "Call" ("Callbacks", "Call notes") is not a call.
// An unknown platform key never matches. Safe from any thread.

#include <QString>

namespace Corvane::MeetingProcessWindowTitleMatcher {

bool matches(const QString &title, const QString &platform);
// The "meet" row alone: a Google Meet call in a browser tab's title.
bool matchesMeet(const QString &title);

} // namespace Corvane::MeetingProcessWindowTitleMatcher
