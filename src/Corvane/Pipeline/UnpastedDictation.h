#pragma once

// A dictation whose text could not be delivered (no window to paste into,
// the paste refused) is kept in the dictation history as it stands: one
// segment holding the text over the audio's length, and the audio when
// there is some. Nothing is kept while the history is switched off.
// Main thread (the context's).

#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane {

class ModelContext;
class UserDefaults;

// Whether the dictation was stored (false: history off, or the save failed,
// which is logged).
bool keepUnpastedDictation(ModelContext &context, const UserDefaults &defaults, const QString &text,
                           const std::optional<QUrl> &audio);

} // namespace Corvane
