#include "Corvane/Screens/Home/HomeRecentCards.h"

#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

#include <QLocale>

#include <cmath>

namespace Corvane::HomeRecentCards {

namespace {

struct Card
{
    std::shared_ptr<Transcript> transcript;
    const RelativeWhen *when;
};

const RoleTable<Card> &cardRoles()
{
    static const RoleTable<Card> table{
        {"transcriptId", [](const Card &card) { return uuidText(card.transcript->id()); }},
        {"title",
         [](const Card &card) {
             const auto recording = card.transcript->recording();
             if (recording && !recording->title().isEmpty())
                 return recording->title();
             //% "Untitled transcript"
             return qtTrId("transcript.untitled");
         }},
        {"when", [](const Card &card) { return card.when->text(card.transcript->createdAt()); }},
        {"duration",
         [](const Card &card) {
             const auto recording = card.transcript->recording();
             return durationLabel(recording ? recording->durationSeconds() : 0.0);
         }},
        {"source", [](const Card &card) { return int(sourceOf(*card.transcript)); }},
        {"snippet", [](const Card &card) { return QLocale().toUpper(card.transcript->language()); }},
    };
    return table;
}

} // namespace

QString durationLabel(double seconds)
{
    if (!(seconds > 0) || !std::isfinite(seconds))
        return {};
    // The pattern follows the rounded length, so 3599.6 s reads 1:00:00.
    const auto whole = static_cast<qint64>(std::llround(seconds));
    const qint64 hours = whole / 3600;
    const qint64 minutes = (whole % 3600) / 60;
    const qint64 secs = whole % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(secs, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QLatin1Char('0'));
}

QString relativeWhen(const QDateTime &at, const QDateTime &now)
{
    return RelativeWhen(now).text(at);
}

RelativeWhen::RelativeWhen(QDateTime now)
    : m_now(std::move(now))
    , m_zone(QTimeZone::systemTimeZone())
    , m_today(m_now.toTimeZone(m_zone).date())
{
}

QString RelativeWhen::text(const QDateTime &at) const
{
    if (!at.isValid())
        return {};
    const qint64 seconds = at.secsTo(m_now);
    if (seconds < 60)
        //% "just now"
        return qtTrId("home.recent.when.justNow");
    if (seconds < 3600)
        //% "%n minute(s) ago"
        return qtTrId("home.recent.when.minutes", int(seconds / 60));
    const QDate day = at.toTimeZone(m_zone).date();
    const qint64 days = day.daysTo(m_today);
    if (days == 0)
        //% "%n hour(s) ago"
        return qtTrId("home.recent.when.hours", int(seconds / 3600));
    if (days == 1)
        //% "yesterday"
        return qtTrId("home.recent.when.yesterday");
    if (days < 7)
        //% "%n day(s) ago"
        return qtTrId("home.recent.when.days", int(days));
    return QLocale().toString(day, QLocale::ShortFormat);
}

Source sourceOf(const Transcript &transcript)
{
    const auto recording = transcript.recording();
    const auto meeting = recording ? recording->meeting() : nullptr;
    const QString platform = meeting ? meeting->platform().value_or(QString()).toLower() : QString();
    if (platform == QLatin1String("zoom"))
        return Source::zoom;
    if (platform == QLatin1String("teams"))
        return Source::teams;
    return Source::microphone;
}

QList<QByteArray> roleNames()
{
    return cardRoles().names();
}

std::vector<std::shared_ptr<Transcript>> fetch(ModelContext &context, int limit)
{
    FetchDescriptor<Transcript> descriptor;
    descriptor.sortBy = {SortDescriptor<Transcript>::reverse(Transcript::Keys::createdAt)};
    descriptor.filter = [](const Transcript &transcript) {
        // Translations are copies of a transcript the gallery already shows.
        if (transcript.parentTranscriptID())
            return false;
        const auto recording = transcript.recording();
        return !recording || !recording->deletedAt();
    };
    descriptor.fetchLimit = limit;
    return context.fetch(descriptor);
}

std::vector<RowListModel::Row> rows(const std::vector<std::shared_ptr<Transcript>> &transcripts, const QDateTime &now)
{
    const RelativeWhen when(now);
    std::vector<Card> cards;
    cards.reserve(transcripts.size());
    for (const auto &transcript : transcripts)
        cards.push_back({transcript, &when});
    return cardRoles().rows(cards, [](const Card &card) { return uuidText(card.transcript->id()); });
}

} // namespace Corvane::HomeRecentCards
