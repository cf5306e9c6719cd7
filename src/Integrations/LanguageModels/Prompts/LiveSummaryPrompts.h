#pragma once

// The instructions a live summary refresh adds to the summary request: the
// text is the most recent part of a meeting, kept to a few short bullets.

#include <QString>

namespace Corvane::LiveSummaryPrompts {

QString instructions();

} // namespace Corvane::LiveSummaryPrompts
