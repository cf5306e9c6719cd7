/*
 * Lists the speakers by name, each with an avatar colour and the number of segments attributed to
 * them. The base class is given the Speaker and Segment entities, the two that the rows are built
 * from, and fetchRows() rebuilds the whole list from the store. Views read the cached rows through
 * data(), so painting causes no count queries.
 */
#include "Corvane/Shell/Views/SidebarPeopleListModel.h"

#include "Models/Segment.h"

#include <array>

namespace Corvane {

SidebarPeopleListModel::SidebarPeopleListModel(ModelContext &context, QObject *parent)
    : RecordListModel(context.container(), {Speaker::entity().name, Segment::entity().name}, parent)
    , m_context(context)
{
    // Done in the body, when m_context is set and ready for fetchRows().
    refetch();
}

int SidebarPeopleListModel::fetchRows()
{
    // Ascending by name; the rows keep this order.
    const auto speakers = m_context.fetch<Speaker>(
        {{}, {SortDescriptor<Speaker>::forward(Speaker::Keys::name)}, {}, {}});
    std::vector<Row> rows;
    rows.reserve(speakers.size());
    for (const auto &speaker : speakers) {
        // Counted in the store: loading every segment of every speaker after
        // each save of a transcript would cost far more than the number.
        FetchDescriptor<Segment> attributed;
        attributed.predicate = Segment::Keys::speaker == speaker;
        // One count query for each speaker, so 20 speakers cost 21 queries in a refetch.
        rows.push_back({speaker, int(m_context.fetchCount(attributed))});
    }
    // Nothing is replaced until every count is known, so a failed read leaves
    // the rows as they were.
    m_rows = std::move(rows);
    return int(m_rows.size());
}

QVariant SidebarPeopleListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    const Speaker *speaker = row.speaker.get();
    switch (role) {
    case SpeakerIdRole:
        return speaker->id().toString(QUuid::WithoutBraces);
    // Widgets-style views ask for the display role and QML for "name"; both get the same text.
    case Qt::DisplayRole:
    case NameRole:
        return speaker->name();
    case ColorRole:
        return avatarColor(speaker->color());
    case CountRole:
        return row.segmentCount;
    default:
        return {};
    }
}

QHash<int, QByteArray> SidebarPeopleListModel::roleNames() const
{
    return {{SpeakerIdRole, "speakerId"}, {NameRole, "name"}, {ColorRole, "personColor"}, {CountRole, "count"}};
}

std::optional<PersistentIdentifier> SidebarPeopleListModel::speakerAt(int row) const
{
    // Covers -1, the usual "no row" of a view, as well as a row past the end.
    if (row < 0 || size_t(row) >= m_rows.size())
        return std::nullopt;
    return m_rows[size_t(row)].speaker->persistentModelID();
}

// Maps a stored hex text to one of five palette colours. It is a lookup, not a parser: a valid hex
// colour outside the table gets the first entry, as do empty and malformed texts.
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
    QStringView text(stored);
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    // " #C98668 " loses its blanks, then the "#", and is lowered to "c98668", which gives 201,
    // 134, 104.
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
