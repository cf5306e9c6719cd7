/*
 * Turns a transcript record into a one-page Roam outline, writes it as JSON and reads such JSON
 * back. makeBundle() puts the attribute blocks first, then walks segments, markers, takes and
 * notes as one time-sorted list, collecting blocks in a BlockList for the page or for the open
 * take. encodeBundle() and decodeBundle() convert the block tree to and from JSON recursively. The
 * walk relies on the sort, since a take or speaker turn stays open until a later event or the end
 * of the list closes it.
 */
#include "Export/RoamExporter.h"

#include "Export/ExportFormatting.h"
#include "Export/PageName.h"
#include "Export/TimelineOrder.h"
#include "Platform/ValueCoding.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

namespace Corvane {

namespace {

using SortedJson = nlohmann::json; // std::map keys: sorted, as the importer expects

struct Event
{
    std::variant<TakeExportDTO, MarkerExportDTO, NoteExportDTO, SegmentExportDTO> payload;

    double time() const
    {
        if (const auto *t = std::get_if<TakeExportDTO>(&payload))
            return t->startOffsetSeconds;
        if (const auto *m = std::get_if<MarkerExportDTO>(&payload))
            return m->timecodeSeconds;
        if (const auto *n = std::get_if<NoteExportDTO>(&payload))
            return n->timecodeSeconds;
        return std::get<SegmentExportDTO>(payload).startSeconds;
    }
    // Breaks ties at equal times: a take opens before anything that starts with it, and a segment
    // follows markers and notes, which therefore join the turn already open rather than the new
    // one.
    int rank() const
    {
        if (std::holds_alternative<TakeExportDTO>(payload))
            return 0;
        if (std::holds_alternative<SegmentExportDTO>(payload))
            return 2;
        return 1;
    }
};

// The finished blocks of the page or of one take, with the speaker turn that
// is still collecting segments.
struct BlockList
{
    QList<RoamBlock> finished;
    // Holds a value while a turn is open; turnText and turnChildren belong to that turn and are
    // cleared with it.
    std::optional<QString> turnSpeaker;
    QString turnText;
    QList<RoamBlock> turnChildren;

    void closeTurn()
    {
        if (turnSpeaker)
            finished.append(RoamBlock{turnText, turnChildren});
        turnSpeaker.reset();
        turnText.clear();
        turnChildren.clear();
    }
    // During a turn the block becomes one of its children, in place among the segments, and
    // doesn't end the turn. With no turn open it stands on its own.
    void addLeaf(const RoamBlock &block)
    {
        if (turnSpeaker)
            turnChildren.append(block);
        else
            finished.append(block);
    }
};

// The "children" key is left out for a leaf, and blockFromJson() reads a missing key as an empty
// list, so both directions agree.
SortedJson blockJson(const RoamBlock &block)
{
    SortedJson j = SortedJson::object();
    j["string"] = block.string.toStdString();
    if (!block.children.isEmpty()) {
        SortedJson children = SortedJson::array();
        for (const RoamBlock &child : block.children)
            children.push_back(blockJson(child));
        j["children"] = children;
    }
    return j;
}

RoamBlock blockFromJson(const SortedJson &j)
{
    // The key is tested before it is read because operator[] on a const json object has undefined
    // behaviour for a missing key. Keys other than the two used here are ignored.
    if (!j.is_object() || !j.contains("string") || !j["string"].is_string())
        throw std::invalid_argument("Roam block without a \"string\"");
    RoamBlock block{QString::fromStdString(j["string"].get<std::string>()), {}};
    if (j.contains("children")) {
        if (!j["children"].is_array())
            throw std::invalid_argument("Roam block \"children\" is not an array");
        for (const SortedJson &child : j["children"])
            block.children.append(blockFromJson(child));
    }
    return block;
}

} // namespace

// This form of std::equal returns false for lists of different length and calls this operator
// again for each pair of children, so whole trees are compared.
bool RoamBlock::operator==(const RoamBlock &other) const
{
    return string == other.string
        && std::equal(children.begin(), children.end(), other.children.begin(), other.children.end());
}

QString RoamExporter::formatHMS(double seconds)
{
    return clockString(seconds);
}

QString RoamExporter::formatISODate(const QDateTime &date)
{
    return calendarDayString(date);
}

QString RoamExporter::sanitizeForFilename(const QString &text)
{
    return PageName::sanitized(text);
}

RoamJSONBundle RoamExporter::makeBundle(const TranscriptExportDTO &r)
{
    QList<RoamBlock> blocks{RoamBlock{QLatin1String("created:: ") + formatISODate(r.createdAt), {}}};
    const QString model = r.modelName.trimmed();
    if (!model.isEmpty())
        blocks.append(RoamBlock{QLatin1String("model:: ") + model, {}});
    if (!r.tags.isEmpty()) {
        QStringList tags;
        for (const QString &tag : r.tags)
            tags.append(QLatin1Char('#') + tag);
        blocks.append(RoamBlock{QLatin1String("tags:: ") + tags.join(QLatin1Char(' ')), {}});
    }

    QList<Event> events;
    for (const auto &s : r.segments)
        events.append(Event{s});
    if (r.markers)
        for (const auto &m : *r.markers)
            events.append(Event{m});
    if (r.takes)
        for (const auto &t : *r.takes)
            events.append(Event{t});
    if (r.notes)
        for (const auto &n : *r.notes)
            events.append(Event{n});
    sortByTimeThenRank(events);

    BlockList page;
    std::optional<BlockList> take;
    QString takeText;
    // May only run while take holds a value. The take's last turn is closed first, because an open
    // turn isn't in finished yet and would be lost.
    auto closeTake = [&] {
        take->closeTurn();
        page.closeTurn();
        page.finished.append(RoamBlock{takeText, take->finished});
        take.reset();
    };

    for (const Event &event : events) {
        // Chosen anew for each event, as a take changes the target. In the take branch below,
        // closeTake() destroys the list this may refer to, so it mustn't be used after that call.
        BlockList &current = take ? *take : page;
        if (const auto *s = std::get_if<SegmentExportDTO>(&event.payload)) {
            const QString name = s->speakerName.value_or(QStringLiteral("Speaker"));
            // Speaker A at 0 s, a marker at 5 s and A again at 8 s give one turn headed with 0 s
            // and three children: text, marker, text.
            if (current.turnSpeaker && *current.turnSpeaker == name) {
                current.turnChildren.append(RoamBlock{s->text, {}});
            } else {
                current.closeTurn();
                current.turnSpeaker = name;
                current.turnText = QLatin1String("**") + name + QStringLiteral("** · ") + formatHMS(s->startSeconds);
                current.turnChildren = {RoamBlock{s->text, {}}};
            }
        } else if (const auto *m = std::get_if<MarkerExportDTO>(&event.payload)) {
            current.addLeaf(
                RoamBlock{QLatin1String("#marker ") + formatHMS(m->timecodeSeconds) + QLatin1Char(' ') + m->label, {}});
        } else if (const auto *n = std::get_if<NoteExportDTO>(&event.payload)) {
            QString body = n->body;
            body.replace(QLatin1Char('\n'), QLatin1Char(' '));
            current.addLeaf(
                RoamBlock{QLatin1String("#note ") + formatHMS(n->timecodeSeconds) + QLatin1Char(' ') + body, {}});
        } else {
            // A new take ends the one before it, whatever its duration, and nothing goes back to
            // the page level once the first take has opened. A start of 60 s and a duration of 30
            // s give a heading that runs from 60 to 90 s.
            const auto &t = std::get<TakeExportDTO>(event.payload);
            if (take)
                closeTake();
            else
                page.closeTurn();
            take.emplace();
            takeText = QLatin1String("Take ") + twoDigits(t.index) + QStringLiteral(" · ")
                + formatHMS(t.startOffsetSeconds) + QStringLiteral("–")
                + formatHMS(t.startOffsetSeconds + t.durationSeconds);
        }
    }
    if (take)
        closeTake();
    // Needed for a record without takes, whose last turn is still open here; with no open turn it
    // adds nothing.
    page.closeTurn();

    blocks.append(page.finished);
    return RoamJSONBundle{{RoamPage{r.title, blocks}}};
}

QByteArray RoamExporter::encodeBundle(const RoamJSONBundle &bundle)
{
    SortedJson pages = SortedJson::array();
    for (const RoamPage &page : bundle.pages) {
        SortedJson children = SortedJson::array();
        for (const RoamBlock &block : page.children)
            children.push_back(blockJson(block));
        pages.push_back(SortedJson{{"title", page.title.toStdString()}, {"children", children}});
    }
    // Non-ASCII text stays as UTF-8, and the replace handler writes U+FFFD for invalid bytes where
    // the default handler would throw.
    return QByteArray::fromStdString(pages.dump(2, ' ', false, SortedJson::error_handler_t::replace));
}

QByteArray RoamExporter::encode(const TranscriptExportDTO &record)
{
    return encodeBundle(makeBundle(record));
}

RoamJSONBundle RoamExporter::decodeBundle(const QByteArray &json)
{
    SortedJson j;
    try {
        j = SortedJson(parseJson(json));
    } catch (const DecodingError &e) {
        throw std::invalid_argument(std::string("Roam file is not valid JSON: ") + e.what());
    }
    if (!j.is_array())
        throw std::invalid_argument("Roam file is not an array of pages");
    RoamJSONBundle bundle;
    for (const SortedJson &page : j) {
        // Unlike a block, a page must have its "children" array; encodeBundle() writes it even
        // when empty. One malformed page or block rejects the whole file.
        if (!page.is_object() || !page.contains("title") || !page["title"].is_string() || !page.contains("children")
            || !page["children"].is_array())
            throw std::invalid_argument("Roam page without \"title\" and \"children\"");
        RoamPage p{QString::fromStdString(page["title"].get<std::string>()), {}};
        for (const SortedJson &child : page["children"])
            p.children.append(blockFromJson(child));
        bundle.pages.append(p);
    }
    return bundle;
}

} // namespace Corvane
