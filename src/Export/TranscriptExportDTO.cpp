#include "Export/TranscriptExportDTO.h"

#include <stdexcept>
#include <string>

namespace Corvane {

using Json = nlohmann::ordered_json;

namespace {

bool sameText(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameText(*a, *b);
}

bool sameTexts(const QList<QString> &a, const QList<QString> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameText(a[i], b[i]))
            return false;
    }
    return true;
}

std::string str(const QString &s)
{
    return s.toStdString();
}

QString qstr(const Json &j)
{
    return QString::fromStdString(j.get<std::string>());
}

const Json &required(const Json &j, const char *key)
{
    if (!j.is_object())
        throw std::invalid_argument("expected an object");
    const auto it = j.find(key);
    if (it == j.end())
        throw std::invalid_argument(std::string("missing key \"") + key + "\"");
    return *it;
}

const Json *optional(const Json &j, const char *key)
{
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return nullptr;
    return &*it;
}

QString requiredText(const Json &j, const char *key)
{
    const Json &v = required(j, key);
    if (!v.is_string())
        throw std::invalid_argument(std::string("key \"") + key + "\" is not a string");
    return qstr(v);
}

std::optional<QString> optionalText(const Json &j, const char *key)
{
    const Json *v = optional(j, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw std::invalid_argument(std::string("key \"") + key + "\" is not a string");
    return qstr(*v);
}

double requiredNumber(const Json &j, const char *key)
{
    const Json &v = required(j, key);
    if (!v.is_number())
        throw std::invalid_argument(std::string("key \"") + key + "\" is not a number");
    return v.get<double>();
}

std::string encodeDate(const QDateTime &date)
{
    return str(date.toUTC().toString(Qt::ISODateWithMs));
}

QDateTime decodeDate(const Json &v, const char *key)
{
    if (!v.is_string())
        throw std::invalid_argument(std::string("key \"") + key + "\" is not a date string");
    const QDateTime date = QDateTime::fromString(qstr(v), Qt::ISODateWithMs);
    if (!date.isValid())
        throw std::invalid_argument(std::string("key \"") + key + "\" is not an ISO 8601 date");
    return date;
}

template<typename T>
QList<T> decodeList(const Json &v, const char *key)
{
    if (!v.is_array())
        throw std::invalid_argument(std::string("key \"") + key + "\" is not an array");
    QList<T> out;
    out.reserve(static_cast<qsizetype>(v.size()));
    for (const Json &item : v)
        out.append(item.get<T>());
    return out;
}

template<typename T>
Json encodeList(const QList<T> &list)
{
    Json out = Json::array();
    for (const T &item : list)
        out.push_back(item);
    return out;
}

} // namespace

bool SpeakerExportDTO::operator==(const SpeakerExportDTO &o) const
{
    return sameText(name, o.name) && sameText(color, o.color) && sameText(avatarSymbol, o.avatarSymbol);
}

bool SegmentExportDTO::operator==(const SegmentExportDTO &o) const
{
    return startSeconds == o.startSeconds && endSeconds == o.endSeconds && sameText(text, o.text)
        && sameText(speakerName, o.speakerName);
}

bool ActionItemExportDTO::operator==(const ActionItemExportDTO &o) const
{
    return sameText(text, o.text) && sameText(assigneeName, o.assigneeName) && dueDate == o.dueDate
        && done == o.done;
}

bool DecisionExportDTO::operator==(const DecisionExportDTO &o) const
{
    return sameText(text, o.text) && sameText(madeBy, o.madeBy);
}

bool MarkerExportDTO::operator==(const MarkerExportDTO &o) const
{
    return timecodeSeconds == o.timecodeSeconds && sameText(label, o.label);
}

bool TakeExportDTO::operator==(const TakeExportDTO &o) const
{
    return index == o.index && startOffsetSeconds == o.startOffsetSeconds && durationSeconds == o.durationSeconds;
}

bool NoteExportDTO::operator==(const NoteExportDTO &o) const
{
    return timecodeSeconds == o.timecodeSeconds && sameText(body, o.body);
}

bool TranscriptExportDTO::operator==(const TranscriptExportDTO &o) const
{
    return sameText(title, o.title) && createdAt == o.createdAt && sameText(language, o.language)
        && sameText(modelName, o.modelName) && sameText(source, o.source) && speakers == o.speakers
        && segments == o.segments && id == o.id && durationSeconds == o.durationSeconds && sameTexts(tags, o.tags)
        && sameText(summary, o.summary) && sameText(audioFilename, o.audioFilename) && actionItems == o.actionItems
        && decisions == o.decisions && markers == o.markers && takes == o.takes && notes == o.notes;
}

void to_json(Json &j, const SpeakerExportDTO &v)
{
    j = Json{{"name", str(v.name)}, {"color", str(v.color)}, {"avatarSymbol", str(v.avatarSymbol)}};
}

void from_json(const Json &j, SpeakerExportDTO &v)
{
    v = {requiredText(j, "name"), requiredText(j, "color"), requiredText(j, "avatarSymbol")};
}

void to_json(Json &j, const SegmentExportDTO &v)
{
    j = Json{{"startSeconds", v.startSeconds}, {"endSeconds", v.endSeconds}, {"text", str(v.text)}};
    if (v.speakerName)
        j["speakerName"] = str(*v.speakerName);
}

void from_json(const Json &j, SegmentExportDTO &v)
{
    v = {requiredNumber(j, "startSeconds"), requiredNumber(j, "endSeconds"), requiredText(j, "text"),
         optionalText(j, "speakerName")};
}

void to_json(Json &j, const ActionItemExportDTO &v)
{
    j = Json{{"text", str(v.text)}};
    if (v.assigneeName)
        j["assigneeName"] = str(*v.assigneeName);
    if (v.dueDate)
        j["dueDate"] = encodeDate(*v.dueDate);
    j["done"] = v.done;
}

void from_json(const Json &j, ActionItemExportDTO &v)
{
    v.text = requiredText(j, "text");
    v.assigneeName = optionalText(j, "assigneeName");
    const Json *due = optional(j, "dueDate");
    v.dueDate = due ? std::optional<QDateTime>(decodeDate(*due, "dueDate")) : std::nullopt;
    const Json &done = required(j, "done");
    if (!done.is_boolean())
        throw std::invalid_argument("key \"done\" is not a boolean");
    v.done = done.get<bool>();
}

void to_json(Json &j, const DecisionExportDTO &v)
{
    j = Json{{"text", str(v.text)}};
    if (v.madeBy)
        j["madeBy"] = str(*v.madeBy);
}

void from_json(const Json &j, DecisionExportDTO &v)
{
    v = {requiredText(j, "text"), optionalText(j, "madeBy")};
}

void to_json(Json &j, const MarkerExportDTO &v)
{
    j = Json{{"timecodeSeconds", v.timecodeSeconds}, {"label", str(v.label)}};
}

void from_json(const Json &j, MarkerExportDTO &v)
{
    v = {requiredNumber(j, "timecodeSeconds"), requiredText(j, "label")};
}

void to_json(Json &j, const TakeExportDTO &v)
{
    j = Json{{"index", v.index}, {"startOffsetSeconds", v.startOffsetSeconds}, {"durationSeconds", v.durationSeconds}};
}

void from_json(const Json &j, TakeExportDTO &v)
{
    const Json &index = required(j, "index");
    if (!index.is_number_integer())
        throw std::invalid_argument("key \"index\" is not an integer");
    v = {index.get<int>(), requiredNumber(j, "startOffsetSeconds"), requiredNumber(j, "durationSeconds")};
}

void to_json(Json &j, const NoteExportDTO &v)
{
    j = Json{{"timecodeSeconds", v.timecodeSeconds}, {"body", str(v.body)}};
}

void from_json(const Json &j, NoteExportDTO &v)
{
    v = {requiredNumber(j, "timecodeSeconds"), requiredText(j, "body")};
}

void to_json(Json &j, const TranscriptExportDTO &v)
{
    j = Json::object();
    j["title"] = str(v.title);
    j["createdAt"] = encodeDate(v.createdAt);
    j["language"] = str(v.language);
    j["modelName"] = str(v.modelName);
    j["source"] = str(v.source);
    j["speakers"] = encodeList(v.speakers);
    j["segments"] = encodeList(v.segments);
    j["id"] = str(v.id.toString(QUuid::WithoutBraces).toUpper());
    j["durationSeconds"] = v.durationSeconds;
    Json tags = Json::array();
    for (const QString &tag : v.tags)
        tags.push_back(str(tag));
    j["tags"] = tags;
    if (v.summary)
        j["summary"] = str(*v.summary);
    if (v.audioFilename)
        j["audioFilename"] = str(*v.audioFilename);
    if (v.actionItems)
        j["actionItems"] = encodeList(*v.actionItems);
    if (v.decisions)
        j["decisions"] = encodeList(*v.decisions);
    if (v.markers)
        j["markers"] = encodeList(*v.markers);
    if (v.takes)
        j["takes"] = encodeList(*v.takes);
    if (v.notes)
        j["notes"] = encodeList(*v.notes);
}

void from_json(const Json &j, TranscriptExportDTO &v)
{
    v.title = requiredText(j, "title");
    v.createdAt = decodeDate(required(j, "createdAt"), "createdAt");
    v.language = requiredText(j, "language");
    v.modelName = requiredText(j, "modelName");
    v.source = requiredText(j, "source");
    v.speakers = decodeList<SpeakerExportDTO>(required(j, "speakers"), "speakers");
    v.segments = decodeList<SegmentExportDTO>(required(j, "segments"), "segments");
    const QString idText = requiredText(j, "id");
    v.id = QUuid::fromString(idText);
    if (v.id.isNull() && idText != QLatin1String("00000000-0000-0000-0000-000000000000"))
        throw std::invalid_argument("key \"id\" is not a UUID");
    v.durationSeconds = requiredNumber(j, "durationSeconds");
    v.tags.clear();
    const Json &tags = required(j, "tags");
    if (!tags.is_array())
        throw std::invalid_argument("key \"tags\" is not an array");
    for (const Json &tag : tags) {
        if (!tag.is_string())
            throw std::invalid_argument("key \"tags\" holds a value that is not a string");
        v.tags.append(qstr(tag));
    }
    v.summary = optionalText(j, "summary");
    v.audioFilename = optionalText(j, "audioFilename");
    auto optList = [&j](const char *key, auto tag) {
        using T = decltype(tag);
        const Json *list = optional(j, key);
        return list ? std::optional<QList<T>>(decodeList<T>(*list, key)) : std::nullopt;
    };
    v.actionItems = optList("actionItems", ActionItemExportDTO{});
    v.decisions = optList("decisions", DecisionExportDTO{});
    v.markers = optList("markers", MarkerExportDTO{});
    v.takes = optList("takes", TakeExportDTO{});
    v.notes = optList("notes", NoteExportDTO{});
}

QByteArray TranscriptExportDTO::toJson() const
{
    const Json j = *this;
    return QByteArray::fromStdString(j.dump());
}

TranscriptExportDTO TranscriptExportDTO::fromJson(const QByteArray &json)
{
    Json j;
    try {
        j = Json::parse(json.toStdString());
    } catch (const Json::exception &e) {
        throw std::invalid_argument(std::string("export record is not valid JSON: ") + e.what());
    }
    try {
        return j.get<TranscriptExportDTO>();
    } catch (const Json::exception &e) {
        throw std::invalid_argument(std::string("export record has a value of the wrong type: ") + e.what());
    }
}

} // namespace Corvane
