#pragma once

// The recent gallery of the Home page: the four newest transcripts whose
// recording is not in the trash, as card rows ("transcriptId", "title",
// "when", "duration", "source", "snippet"), and the texts a card shows.

#include "Platform/RelativeWhen.h"
#include "Platform/ViewModel/RowListModel.h"

#include <QDateTime>

#include <memory>
#include <vector>

namespace Corvane {

class ModelContext;
class Recording;
class Transcript;

namespace HomeRecentCards {

inline constexpr int kLimit = 4;

// Card sources, as StudioSourceTag's kinds.
enum class Source { microphone = 0, zoom = 1, teams = 3, file = 5, dictation = 6, captions = 7 };

// "" for no length (0, negative, NaN); else durationText: whole seconds,
// the fraction dropped, as m:ss, or h:mm:ss from one hour on.
QString durationLabel(double seconds);
// How long ago, as every list shows it (Platform/RelativeWhen.h).
using Corvane::RelativeWhen;
using Corvane::relativeWhen;

// Zoom or Teams when the recording's meeting is on that platform (any case);
// outside a meeting a dictation, an imported file or a live-captions session
// (no audio kept, its lines stored live) by its own kind; else the
// microphone. A transcript without a recording is the microphone's.
Source sourceOf(const Recording &recording);
Source sourceOf(const Transcript &transcript);

QList<QByteArray> roleNames();
// The newest transcripts outside the trash, newest first.
std::vector<std::shared_ptr<Transcript>> fetch(ModelContext &context, int limit = kLimit);
std::vector<RowListModel::Row> rows(const std::vector<std::shared_ptr<Transcript>> &transcripts, const QDateTime &now);

} // namespace HomeRecentCards

} // namespace Corvane
