#pragma once

#include <QString>
#include <QStringView>

#include <memory>

namespace Corvane {

class Logger;
class ModelContext;
class Transcript;

// The stored transcript a screen's row names by the text of its id; none when
// the text is no id, the transcript is gone, or the store cannot be read (the
// last logged with `what` the screen was doing).
std::shared_ptr<Transcript> storedTranscript(ModelContext &context, const QString &transcriptId, const Logger &log,
                                             QStringView what);

} // namespace Corvane
