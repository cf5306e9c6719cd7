/*
 * Converts dates to and from JSON, parses bytes into a JSON document under size and depth limits,
 * and writes documents back as text. The date functions take their form as an argument; the
 * thread's current form is separate state that DateCodingScope swaps and puts back. Parsing checks
 * the byte count, then lets nlohmann's event parser drive a builder that keeps a stack of open
 * containers and fills each object when it closes. Writing walks the finished document recursively
 * and appends to one string. Unreadable input surfaces as DecodingError.
 */
#include "Platform/ValueCoding.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>

namespace Corvane {

namespace {

// Each thread starts with its own copy at ReferenceSeconds, so a scope opened on one thread does
// not change how dates are coded in work handed to another.
thread_local DateCoding threadDateCoding = DateCoding::ReferenceSeconds;

QDateTime fromSeconds(double seconds, qint64 epochOffset)
{
    // Rounds to the nearest millisecond because most decimal fractions are inexact in a double,
    // and plain truncation could land one millisecond low. With the 2001 offset, 0.5 becomes
    // 978307200500.
    const double msecs = std::round((seconds + double(epochOffset)) * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC);
}

double toSeconds(const QDateTime &date, qint64 epochOffset)
{
    // The inverse of fromSeconds: 978307201500 ms with the 2001 offset gives 1.5.
    return double(date.toMSecsSinceEpoch()) / 1000.0 - double(epochOffset);
}

} // namespace

DateCoding currentDateCoding() noexcept
{
    return threadDateCoding;
}

DateCodingScope::DateCodingScope(DateCoding coding) noexcept
    : m_previous(threadDateCoding)
{
    // The initialiser list has already saved the old form, so scopes can nest as long as they end
    // in reverse order, as local variables do.
    threadDateCoding = coding;
}

DateCodingScope::~DateCodingScope()
{
    threadDateCoding = m_previous;
}

Json encodeDate(const QDateTime &date, DateCoding coding)
{
    switch (coding) {
    case DateCoding::ReferenceSeconds:
        return toSeconds(date, kReferenceDateUnixSeconds);
    case DateCoding::Iso8601:
    case DateCoding::Iso8601Lenient:
        return iso8601(date).toStdString();
    }
    // Reached only if coding holds a value outside the enumerators; the switch has no default.
    return nullptr;
}

QDateTime decodeDate(const Json &json, DateCoding coding)
{
    switch (coding) {
    case DateCoding::ReferenceSeconds: {
        if (!json.is_number())
            detail::throwTypeMismatch("Date (a number of seconds)", json);
        const double seconds = json.get<double>();
        // Checked before fromSeconds casts to qint64, since casting a double that does not fit is
        // undefined. The bound of 1e13 seconds is about 1e16 ms, well inside the range. NaN needs
        // the isfinite test because its comparison with 1e13 is false.
        if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13)
            throw DecodingError(DecodingError::Reason::DataCorrupted, "Date is out of range.");
        return fromSeconds(seconds, kReferenceDateUnixSeconds);
    }
    case DateCoding::Iso8601:
    case DateCoding::Iso8601Lenient: {
        // A value that is not a string fails here as TypeMismatch; a string that is not an
        // accepted date fails below as DataCorrupted.
        const QString text = Coding<QString>::decode(json);
        const auto date = parseIso8601(
            text, coding == DateCoding::Iso8601Lenient ? FractionalSeconds::Accepted : FractionalSeconds::Rejected);
        if (!date)
            throw DecodingError(DecodingError::Reason::DataCorrupted,
                                "Expected date string to be ISO8601-formatted, found \"" + text.toStdString() + "\".");
        return *date;
    }
    }
    throw DecodingError(DecodingError::Reason::DataCorrupted, "Unknown date form.");
}

void encodeDateField(Json &object, std::string_view key, const QDateTime &value, DateCoding coding)
{
    object[std::string(key)] = encodeDate(value, coding);
}

void encodeDateField(Json &object, std::string_view key, const std::optional<QDateTime> &value, DateCoding coding)
{
    // An absent value leaves the object untouched, so a key already there under this name stays.
    if (value)
        encodeDateField(object, key, *value, coding);
}

// A missing key is KeyNotFound, while a null reaches decodeDate and fails as a wrong type. On any
// error out keeps its old value, because it is assigned only after decoding succeeds.
void decodeDateField(const Json &object, std::string_view key, QDateTime &out, DateCoding coding)
{
    detail::requireObject(object, "a value record");
    const auto it = object.find(key);
    if (it == object.end())
        throw DecodingError(DecodingError::Reason::KeyNotFound,
                            "No value associated with key \"" + std::string(key) + "\".");
    try {
        out = decodeDate(*it, coding);
    } catch (const DecodingError &error) {
        throw error.nestedIn(std::string(key));
    }
}

void decodeDateField(const Json &object, std::string_view key, std::optional<QDateTime> &out, DateCoding coding)
{
    detail::requireObject(object, "a value record");
    const auto it = object.find(key);
    // The end test must come first, as the iterator may not be dereferenced when the key is
    // missing.
    if (it == object.end() || it->is_null()) {
        out = std::nullopt;
        return;
    }
    try {
        out = decodeDate(*it, coding);
    } catch (const DecodingError &error) {
        throw error.nestedIn(std::string(key));
    }
}

namespace {

// Builds the document from the parser's events the way nlohmann's own DOM
// builder does (a repeated key keeps its first place and takes the last
// value), with two differences that keep every read linear in its size:
// nesting is checked as each object or array opens, before anything below it
// is built, and an object's members are gathered first and put in place once
// it closes, repeated keys found through a hash of its keys (an ordered
// object otherwise walks all its members for every new key, and copies them
// all each time it grows). nlohmann's callback parser is not used: it walks
// the enclosing object each time an object closes.
class BoundedDocumentBuilder
{
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    BoundedDocumentBuilder(Json &root, int maxDepth)
        : m_root(root)
        , m_maxDepth(maxDepth)
    {
    }

    // The parser stops when a handler returns false. place returns the address of a stored value,
    // never null, so the value handlers let it go on.
    bool null() { return place(Json(nullptr)) != nullptr; }
    bool boolean(bool value) { return place(Json(value)) != nullptr; }
    bool number_integer(number_integer_t value) { return place(Json(value)) != nullptr; }
    bool number_unsigned(number_unsigned_t value) { return place(Json(value)) != nullptr; }
    bool number_float(number_float_t value, const string_t &) { return place(Json(value)) != nullptr; }
    bool string(string_t &value) { return place(Json(std::move(value))) != nullptr; }
    bool binary(binary_t &value) { return place(Json(std::move(value))) != nullptr; }

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object()
    {
        // Runs before the depth drops, while this entry is still the top one. Inner objects have
        // closed by then, so the values moved here are complete.
        putMembersInPlace(m_open[m_depth - 1]);
        --m_depth;
        return true;
    }
    bool end_array()
    {
        --m_depth;
        return true;
    }

    bool key(string_t &name)
    {
        // Held until the value's event arrives, when place pairs the two.
        m_open[m_depth - 1].key = std::move(name);
        return true;
    }

    template<class Exception>
    bool parse_error(std::size_t, const std::string &, const Exception &)
    {
        // Ends the parse without throwing; parseJson turns the false result into its own error.
        return false;
    }

private:
    // Objects this small look for a repeated key member by member.
    static constexpr std::size_t kHashFrom = 16;

    // One open object or array. The entries are kept when they close, so
    // the next container at that depth reuses what they allocated.
    struct Open
    {
        // Lives in the root, in the parent's array or in the parent's members. It stays valid
        // while open because the parent gains nothing until this container closes.
        Json *container = nullptr;
        // Objects: the members so far, and the key of the value that comes next.
        std::vector<std::pair<string_t, Json>> members;
        string_t key;
    };

    bool open(Json::value_t type)
    {
        // With a limit of 2, "[[1]]" is read and the third bracket of "[[[1]]]" throws. A negative
        // limit counts as 0, which leaves only bare scalars, instead of turning into a huge
        // unsigned number. The exception passes through the parser to the caller of parseJson.
        if (m_depth >= std::size_t(std::max(m_maxDepth, 0)))
            throw DecodingError::beyondLimits("The given data is nested too deeply to read (more than "
                                              + std::to_string(m_maxDepth) + " levels).");
        Json *container = place(Json(type));
        if (m_depth == m_open.size())
            m_open.emplace_back();
        // Taken after emplace_back, which may move the entries. Pointers into an outer entry's
        // members survive that move, since a moved vector keeps its storage.
        Open &opened = m_open[m_depth++];
        opened.container = container;
        opened.members.clear();
        return true;
    }

    // Puts a value where the document goes on; returns where it now lives
    // (which stays put while anything below it is built).
    Json *place(Json &&value)
    {
        if (m_depth == 0) {
            m_root = std::move(value);
            return &m_root;
        }
        Open &top = m_open[m_depth - 1];
        if (top.container->is_array()) {
            auto &array = *top.container->get_ptr<Json::array_t *>();
            array.push_back(std::move(value));
            return &array.back();
        }
        // Repeated keys are still kept side by side here; the object itself stays empty until
        // putMembersInPlace.
        top.members.emplace_back(std::move(top.key), std::move(value));
        return &top.members.back().second;
    }

    void putMembersInPlace(Open &closing)
    {
        auto &members = closing.members;
        // Works on the vector beneath the ordered object, whose emplace_back adds without
        // searching for the key first.
        Json::object_t::Container &object = *closing.container->get_ptr<Json::object_t *>();
        object.reserve(members.size()); // no growth below: the keys stay where they are
        if (members.size() < kHashFrom) {
            for (auto &[name, value] : members) {
                const auto same = std::find_if(object.begin(), object.end(),
                                               [&name = name](const auto &member) { return member.first == name; });
                if (same != object.end())
                    same->second = std::move(value);
                else
                    object.emplace_back(std::move(name), std::move(value));
            }
        } else {
            // Open addressing over the members' places (plus one; 0 is free).
            std::size_t size = 2;
            // A power of two lets a mask replace the modulo, and at least half the slots stay
            // free, so each probe below ends. 16 members give 32 slots, 17 give 64.
            while (size < members.size() * 2)
                size *= 2;
            // Clears what an earlier object left behind; stale places would point at the wrong
            // members.
            m_slots.assign(size, 0);
            for (auto &[name, value] : members) {
                std::size_t slot = std::hash<std::string_view>()(name) & (size - 1);
                // Steps on past slots taken by other keys until it meets this key or a free slot.
                // The name is moved only after this search.
                while (m_slots[slot] != 0 && object[m_slots[slot] - 1].first != name)
                    slot = (slot + 1) & (size - 1);
                if (m_slots[slot] != 0) {
                    object[m_slots[slot] - 1].second = std::move(value);
                } else {
                    object.emplace_back(std::move(name), std::move(value));
                    // The size after adding is the new member's index plus one, so the first
                    // member is stored as 1.
                    m_slots[slot] = object.size();
                }
            }
        }
        members.clear();
    }

    Json &m_root;
    const int m_maxDepth;
    std::vector<Open> m_open;
    // How many containers are open. Entries of m_open from this index on are closed ones waiting
    // for reuse.
    std::size_t m_depth = 0;
    std::vector<std::size_t> m_slots;
};

} // namespace

Json parseJson(QByteArrayView bytes, const JsonLimits &limits)
{
    if (bytes.size() > limits.maxBytes)
        throw DecodingError::beyondLimits("The given data is too large to read (" + std::to_string(bytes.size())
                                          + " bytes; at most " + std::to_string(limits.maxBytes) + ").");
    Json json;
    BoundedDocumentBuilder builder(json, limits.maxDepth);
    // False also covers text left over after the first complete value, as the parser is strict by
    // default. The partly built document is then dropped.
    if (!Json::sax_parse(bytes.begin(), bytes.end(), &builder))
        throw DecodingError(DecodingError::Reason::DataCorrupted, kNotValidJsonText);
    return json;
}

namespace {

void writeString(std::string &out, const std::string &text, bool escapeSlashes)
{
    // nlohmann's escaping (UTF-8 kept, control characters as \uXXXX), plus slashes.
    const std::string quoted = Json(text).dump();
    if (!escapeSlashes) {
        out += quoted;
        return;
    }
    // Replacing byte by byte is sound: nlohmann leaves slashes unescaped, and no byte of a
    // multi-byte UTF-8 character equals '/'. The text a/b comes out as "a\/b".
    for (const char c : quoted) {
        if (c == '/')
            out += "\\/";
        else
            out += c;
    }
}

// depth is the level of the value's closing bracket; its members sit one level deeper. Pretty
// output of {"a":[1]} puts "a" after two spaces, 1 after four and the inner bracket after two.
void writeValue(std::string &out, const Json &json, const JsonWriteOptions &options, int depth)
{
    const auto newline = [&](int level) {
        if (options.pretty) {
            out += '\n';
            out.append(std::size_t(level) * 2, ' ');
        }
    };
    switch (json.type()) {
    case Json::value_t::object: {
        if (json.empty()) {
            out += "{}";
            return;
        }
        // Points at the keys in the document, which is not changed during the walk, so sorting
        // reorders pointers and copies no strings.
        std::vector<const std::string *> keys;
        for (auto it = json.begin(); it != json.end(); ++it)
            keys.push_back(&it.key());
        if (options.sortedKeys)
            std::sort(keys.begin(), keys.end(), [](const auto *a, const auto *b) { return *a < *b; });
        out += '{';
        bool first = true;
        for (const std::string *key : keys) {
            if (!first)
                out += ',';
            first = false;
            newline(depth + 1);
            writeString(out, *key, options.escapeSlashes);
            out += options.pretty ? " : " : ":";
            writeValue(out, json.at(*key), options, depth + 1);
        }
        newline(depth);
        out += '}';
        return;
    }
    case Json::value_t::array: {
        if (json.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto &element : json) {
            if (!first)
                out += ',';
            first = false;
            newline(depth + 1);
            writeValue(out, element, options, depth + 1);
        }
        newline(depth);
        out += ']';
        return;
    }
    case Json::value_t::string:
        writeString(out, json.get_ref<const std::string &>(), options.escapeSlashes);
        return;
    case Json::value_t::number_float: {
        const double value = json.get<double>();
        // Testing for finite and below 1e15 comes before the cast, which is then exact: 60.0 gives
        // "60" and -0.0 gives "0". Other doubles go to dump, which writes non-finite ones as null.
        if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15) {
            out += std::to_string(static_cast<long long>(value));
            return;
        }
        out += json.dump();
        return;
    }
    default:
        out += json.dump();
        return;
    }
}

} // namespace

QByteArray writeJson(const Json &json, const JsonWriteOptions &options)
{
    std::string out;
    // Starts at level 0, so the outermost bracket closes without indent, and no newline follows
    // it.
    writeValue(out, json, options, 0);
    return QByteArray::fromStdString(out);
}

} // namespace Corvane
