#pragma once

// Completing a recording row that was stored before its transcript existed
// (a capture's pending row, a recovered take): the row takes the transcript
// and its length, loses its pending mark, keeps a title it already has and a
// bookmark it already names. Done inside the caller's transaction, so that a
// failed save puts back everything the row held and the row stays pending.
// Main thread (the transaction's context).

#include <QString>
#include <QUrl>

#include <memory>

namespace Corvane {

class PersistTransaction;
class Recording;
class Transcript;

// `title` is used only when the row's own is blank, `audioURL` only when the
// row names no audio (an empty URL: none to name).
void completeStoredRecording(const std::shared_ptr<Recording> &recording, PersistTransaction &transaction,
                             const std::shared_ptr<Transcript> &transcript, double duration, const QString &title,
                             const QUrl &audioURL);

} // namespace Corvane
