/*
 * Fills a list of speakers with their segment counts and opens one speaker's page through the
 * navigator. The list model is given fetch() as its source along with the Speaker and Segment
 * entities, since a row depends on both. fetch() pairs each speaker with its count, and
 * peopleRoles() turns the pairs into rows keyed by the speaker's id, the same text that
 * openPerson() takes back.
 */
#include "Corvane/Screens/People/PeopleViewModel.h"

#include "Corvane/AppState/ScreenNavigator.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

namespace Corvane {

namespace {

struct Person
{
    std::shared_ptr<Speaker> speaker;
    qint64 segmentCount = 0;
};

const RoleTable<Person> &peopleRoles()
{
    // Trimming only decides whether a name is blank: a name of spaces gives the unnamed text,
    // while one with spaces around it is shown as stored.
    static const RoleTable<Person> table{
        {"speakerId", [](const Person &p) { return uuidText(p.speaker->id()); }},
        {"name",
         [](const Person &p) {
             //% "Unnamed Speaker"
             return p.speaker->name().trimmed().isEmpty() ? qtTrId("personDetail.untitled") : p.speaker->name();
         }},
        {"colorHex", [](const Person &p) { return p.speaker->color(); }},
        {"avatarSymbol", [](const Person &p) { return p.speaker->avatarSymbol(); }},
        {"segmentCount", [](const Person &p) { return int(p.segmentCount); }},
    };
    return table;
}

} // namespace

PeopleViewModel::PeopleViewModel(ModelContext &context, ScreenNavigator *navigator, QObject *parent)
    : ViewModel(parent)
    , m_context(context)
    , m_navigator(navigator)
    , m_people(context.container(), {Speaker::entity().name, Segment::entity().name}, peopleRoles().names(),
               [this] { return fetch(); })
{
    m_people.refetch();
}

std::vector<RowListModel::Row> PeopleViewModel::fetch()
{
    const auto speakers = m_context.fetch<Speaker>(
        {{}, {SortDescriptor<Speaker>::forward(Speaker::Keys::name)}, {}, {}});
    const auto counts = m_context.countByRelationship(Segment::Keys::speaker);
    std::vector<Person> people;
    people.reserve(speakers.size());
    for (const auto &speaker : speakers) {
        // The counts are looked up by the speaker's row id, not its UUID; a speaker without an
        // entry gets 0.
        const auto found = counts.find(speaker->persistentModelID().rowId);
        people.push_back({speaker, found == counts.end() ? 0 : found->second});
    }
    return peopleRoles().rows(people, [](const Person &p) { return uuidText(p.speaker->id()); });
}

bool PeopleViewModel::canOpenPeople() const
{
    return m_navigator && m_navigator->canOpen(QStringLiteral("person"));
}

void PeopleViewModel::openPerson(const QString &speakerId)
{
    // Also covers a null navigator, which the call to open() below relies on.
    if (!canOpenPeople())
        return;
    // Text that is not a UUID parses to a null id and is dropped before the store is queried.
    const QUuid id(speakerId);
    if (id.isNull())
        return;
    const auto found = m_context.fetch<Speaker>({Speaker::Keys::id == id, {}, {}, {}});
    if (found.empty())
        return; // deleted since the list was drawn; the list follows
    m_navigator->open({QStringLiteral("person"), found.front()->persistentModelID()});
}

} // namespace Corvane

#include "moc_PeopleViewModel.cpp"
