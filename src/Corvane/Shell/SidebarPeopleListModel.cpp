/*
 * Builds the people rows from two reads of the store: the speakers in name order and a grouped
 * segment count keyed by the speaker's row id. fetch() joins them, folds the user's speakers into
 * one Person and makes rows through the role table, whose names the constructor also hands to the
 * base class. speakerAt() goes the other way, from a row's "storeRow" to a store identity.
 */
#include "Corvane/Shell/SidebarPeopleListModel.h"

#include "Models/Segment.h"
#include "Platform/Logging/Logger.h"

#include <array>

namespace Corvane {

namespace {

struct Person
{
    std::shared_ptr<Speaker> speaker;
    qint64 segmentCount = 0;
};

const RoleTable<Person> &roles()
{
    static const RoleTable<Person> table{
        {"speakerId", [](const Person &p) { return p.speaker->id().toString(QUuid::WithoutBraces); }},
        {"name", [](const Person &p) { return p.speaker->name(); }},
        {"personColor", [](const Person &p) { return SidebarPeopleListModel::avatarColor(p.speaker->color()); }},
        {"count", [](const Person &p) { return int(p.segmentCount); }},
        {"storeRow", [](const Person &p) { return p.speaker->persistentModelID().rowId; }},
    };
    return table;
}

} // namespace

// fetch() is static and works on the context it is handed, not on this one, because the read may
// run on a worker; it must not touch the model's members.
SidebarPeopleListModel::SidebarPeopleListModel(ModelContext &context, QObject *parent)
    : RecordListModel(context.container(), {Speaker::entity().name, Segment::entity().name}, roles().names(),
                      ReadFetchMaker([] { return ReadFetch(&SidebarPeopleListModel::fetch); }), parent)
    , m_storeIdentifier(context.storeIdentifier())
{
    refetch();
}

std::vector<RowListModel::Row> SidebarPeopleListModel::fetch(ModelContext &context)
{
    const auto speakers = context.fetch<Speaker>({{}, {SortDescriptor<Speaker>::forward(Speaker::Keys::name)}, {}, {}});
    // One grouped count for every speaker: counting per speaker would cost a
    // query each after every save of a transcript.
    const auto counts = context.countByRelationship(Segment::Keys::speaker);
    std::vector<Person> people;
    people.reserve(speakers.size());
    // Every captions session or recording may make a speaker for the user;
    // the user is one person here, shown through the speaker that holds the
    // most of their segments (the first by name on a tie), counting them all.
    std::optional<size_t> user;
    // Below zero, so that the first of the user's speakers is taken even with 0 segments. With
    // counts 0, 5 and 5 the second speaker is shown: 5 beats 0, the other 5 does not beat 5, and
    // the row counts 10.
    qint64 userMost = -1;
    for (const auto &speaker : speakers) {
        // A speaker without segments has no group in the result, so a missing key means 0.
        const auto found = counts.find(speaker->persistentModelID().rowId);
        const qint64 count = found == counts.end() ? 0 : found->second;
        if (!speaker->isUser()) {
            people.push_back({speaker, count});
            continue;
        }
        if (!user) {
            // The index of the merged row, fixed where the first of the user's speakers falls;
            // later ones add their counts or replace the speaker shown.
            user = people.size();
            // Pushed with 0 because the lines below add this speaker's count too; starting with
            // the count would add it twice.
            people.push_back({speaker, 0});
        }
        Person &person = people[*user];
        person.segmentCount += count;
        if (count > userMost) {
            userMost = count;
            person.speaker = speaker;
        }
    }
    static const Logger log = Logger::make(QStringLiteral("Sidebar"));
    log.debug(u"The sidebar lists %1 people for %2 speakers", pub(qsizetype(people.size())),
              pub(qsizetype(speakers.size())));
    return roles().rows(people, [](const Person &p) { return p.speaker->id().toString(QUuid::WithoutBraces); });
}

std::optional<PersistentIdentifier> SidebarPeopleListModel::speakerAt(int row) const
{
    const QVariant storeRow = value(row, "storeRow");
    if (!storeRow.isValid())
        return std::nullopt;
    return PersistentIdentifier{m_storeIdentifier, Speaker::entity().name, storeRow.toLongLong()};
}

QColor SidebarPeopleListModel::avatarColor(const QString &stored)
{
    struct Known
    {
        QLatin1StringView hex;
        int red, green, blue;
    };
    static constexpr std::array<Known, 5> known{{
        {QLatin1StringView("c98668"), 201, 134, 104},
        {QLatin1StringView("7eb88a"), 126, 184, 138},
        {QLatin1StringView("e8b96a"), 232, 185, 106},
        {QLatin1StringView("b89cc8"), 184, 156, 200},
        {QLatin1StringView("6ea8ff"), 110, 168, 255},
    }};
    // The "#" is dropped after the trimming, and nothing is trimmed after it: " #7EB88A" matches
    // the second colour, while "# 7eb88a" keeps its inner space, matches none and gets the first.
    QStringView text(stored);
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    if (text.startsWith(u'#'))
        text = text.mid(1);
    const QString lowered = text.toString().toLower();
    for (const Known &colour : known) {
        if (lowered == colour.hex)
            return QColor(colour.red, colour.green, colour.blue);
    }
    return QColor(known[0].red, known[0].green, known[0].blue);
}

} // namespace Corvane

#include "moc_SidebarPeopleListModel.cpp"
