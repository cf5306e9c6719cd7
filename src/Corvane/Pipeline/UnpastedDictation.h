#pragma once

// A dictation whose text could not be delivered (no window to paste into,
// the paste refused) is kept in the dictation history as it stands: one
// segment holding the text over the audio's length, and the audio when
// there is some. Nothing is kept while the history is switched off.
// A capture that waits as a pending row becomes that row, completed in the
// same save as its transcript: a quit or a failure at any point leaves one
// row, never the pending one beside its history entry (which the next start
// would transcribe again). Main thread (the context's).

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace Corvane {

class ModelContext;
class Recording;
class UserDefaults;

// Whether the dictation was stored (false: history off, or the save failed,
// which is logged and leaves `pending` as it was). `pending`: the capture's
// pending row in `context`, or null.
bool keepUnpastedDictation(ModelContext &context, const UserDefaults &defaults, const QString &text,
                           const std::optional<QUrl> &audio, const std::shared_ptr<Recording> &pending = nullptr);

} // namespace Corvane
