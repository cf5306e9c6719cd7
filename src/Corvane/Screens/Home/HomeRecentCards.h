#pragma once

// The recent gallery of the Home page: the four newest transcripts whose
// recording is not in the trash, as card rows ("transcriptId", "title",
// "when", "duration", "source", "snippet"), and the texts a card shows.

#include "Platform/ViewModel/RowListModel.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>
#include <vector>

namespace Corvane {

class ModelContext;
class Transcript;

namespace HomeRecentCards {

inline constexpr int kLimit = 4;

// Card sources, as StudioSourceTag's kinds.
enum class Source { microphone = 0, zoom = 1, teams = 3 };

// "" for no length (0, negative, NaN); else the whole seconds (halves away
// from zero) as m:ss, or h:mm:ss from one hour of rounded length.
QString durationLabel(double seconds);
// "just now", "5 minutes ago", "2 hours ago", "yesterday", "3 days ago",
// else the day ("12 Mar 2026").
QString relativeWhen(const QDateTime &at, const QDateTime &now);

// relativeWhen for many times against one `now`: the local zone and today's
// date are looked up once, and each time is placed in that zone without
// asking the C library (which rereads the zone file at every conversion).
class RelativeWhen
{
public:
    explicit RelativeWhen(QDateTime now);
    QString text(const QDateTime &at) const;

private:
    QDateTime m_now;
    QTimeZone m_zone;
    QDate m_today;
};
// Zoom or Teams when the transcript's meeting is on that platform (any case),
// else the microphone.
Source sourceOf(const Transcript &transcript);

QList<QByteArray> roleNames();
// The newest transcripts outside the trash, newest first.
std::vector<std::shared_ptr<Transcript>> fetch(ModelContext &context, int limit = kLimit);
std::vector<RowListModel::Row> rows(const std::vector<std::shared_ptr<Transcript>> &transcripts, const QDateTime &now);

} // namespace HomeRecentCards

} // namespace Corvane
