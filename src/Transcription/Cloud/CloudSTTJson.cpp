/*
 * Reads JSON answers in two ways that share the same lookup helpers. The lenient functions serve
 * error bodies and return nothing when a step does not fit, while the strict ones throw a
 * DecodingError that names the place, built from the path the caller passes down. Pointers and
 * references handed back point into the caller's document, which has to outlive them. TimeLine
 * builds on the strict readers and keeps state between calls.
 */
#include "Transcription/Cloud/CloudSTTJson.h"

#include <algorithm>
#include <cmath>

namespace Corvane::CloudSTTJson {

namespace {

using Reason = DecodingError::Reason;

const char *typeName(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    default:
        return "an unknown value";
    }
}

QString pathText(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("top level") : path;
}

[[noreturn]] void fail(Reason reason, const QString &text)
{
    throw DecodingError(reason, text.toStdString());
}

[[noreturn]] void mismatch(const QString &path, const char *expected, const Json &found)
{
    // The three-argument arg() fills all places in one pass, so a percent sign and digit inside
    // the path are not taken for a placeholder.
    fail(Reason::TypeMismatch,
         QStringLiteral("%1: expected %2, found %3")
             .arg(pathText(path), QString::fromLatin1(expected), QString::fromLatin1(typeName(found))));
}

const Json *member(const Json &object, const char *key)
{
    // A null member comes back as a pointer to a null value, so callers that treat null as absent
    // test for it themselves. On a value that is not an object, find() gives end(), hence nullptr.
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A NUL ends a C string: it would cut texts short in the store, in exports and
// in every C API the text reaches, so it never leaves the decoder.
QString textOf(const Json &value)
{
    // On a value that is not a string, get_ref throws the library's own type error instead of
    // DecodingError, so callers check is_string() first.
    QString text = QString::fromStdString(value.get_ref<const std::string &>());
    text.remove(QChar(0));
    return text;
}

} // namespace

std::optional<Json> parseObject(const QByteArray &body)
{
    try {
        Json json = parseJson(body, kErrorBodyLimits);
        if (json.is_object())
            return json;
    } catch (const DecodingError &) {
    }
    return std::nullopt;
}

std::optional<QString> nonEmptyString(const Json &object, std::initializer_list<const char *> path)
{
    const Json *current = &object;
    for (const char *key : path) {
        if (!current->is_object())
            return std::nullopt;
        current = member(*current, key);
        if (!current)
            return std::nullopt;
    }
    if (!current->is_string())
        return std::nullopt;
    const QString text = shortenedMessage(textOf(*current));
    // Tested after cleaning, so a text made up only of NULs gives nothing and firstNonEmptyString
    // moves on to its next path.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString httpStatusText(int status)
{
    return QStringLiteral("HTTP ") + QString::number(status);
}

QString shortenedMessage(const QString &text)
{
    QString clean;
    clean.reserve(std::min(text.size(), kMessageLength + 1));
    for (const QChar c : text) {
        // One character past the limit is enough to know that a cut is needed, so a long text need
        // not be read to its end. A clean text of 500 characters comes back whole; one of 600
        // gives its first 500 and an ellipsis, or 499 if the 500th is the first half of a pair.
        if (clean.size() > kMessageLength)
            break;
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
            continue;
        clean.append(c);
    }
    if (clean.size() > kMessageLength) {
        clean.truncate(kMessageLength);
        // Never leave half of a surrogate pair at the cut.
        if (!clean.isEmpty() && clean.back().isHighSurrogate())
            clean.chop(1);
        clean.append(QChar(0x2026));
    }
    return clean;
}

Json parseBody(const QByteArray &body)
{
    if (body.isEmpty())
        fail(Reason::DataCorrupted, QStringLiteral("the body is empty"));
    try {
        return parseJson(body, kAnswerLimits);
    } catch (const DecodingError &error) {
        // Both outcomes are rethrown as DataCorrupted. The parser's general text is swapped for
        // one that speaks of the body; other texts are kept behind a prefix.
        if (error.message() == QLatin1String(kNotValidJsonText))
            fail(Reason::DataCorrupted, QStringLiteral("the body is not valid JSON"));
        fail(Reason::DataCorrupted, QStringLiteral("the body is not usable: ") + error.message());
    }
}

QString memberPath(const QString &where, const char *key)
{
    const QString name = QString::fromUtf8(key);
    return where.isEmpty() ? name : where + QLatin1Char('.') + name;
}

QString elementPath(const QString &where, std::size_t index)
{
    // The index counts from zero: elementPath("segments", 1) passed on to memberPath with "end"
    // gives "segments[1].end".
    return where + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

const Json &requireObject(const Json &value, const QString &where)
{
    if (!value.is_object())
        mismatch(where, "an object", value);
    return value;
}

const Json &requireMember(const Json &object, const char *key, const QString &where)
{
    const Json *value = member(object, key);
    // Null counts as missing, so it is reported as KeyNotFound and not as a wrong type.
    if (!value || value->is_null())
        fail(Reason::KeyNotFound, QStringLiteral("%1: required value missing").arg(memberPath(where, key)));
    return *value;
}

QString requiredString(const Json &object, const char *key, const QString &where)
{
    const Json &value = requireMember(object, key, where);
    if (!value.is_string())
        mismatch(memberPath(where, key), "a string", value);
    return textOf(value);
}

double requiredNumber(const Json &object, const char *key, const QString &where)
{
    const Json &value = requireMember(object, key, where);
    if (!value.is_number())
        mismatch(memberPath(where, key), "a number", value);
    // Integers are converted too, but a number written as a string is a mismatch. The range is not
    // checked here; TimeLine does that for times.
    return value.get<double>();
}

std::optional<QString> optionalString(const Json &object, const char *key, const QString &where)
{
    const Json *value = member(object, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        mismatch(memberPath(where, key), "a string", *value);
    return textOf(*value);
}

const Json *optionalArray(const Json &object, const char *key, const QString &where)
{
    const Json *value = member(object, key);
    if (!value || value->is_null())
        return nullptr;
    if (!value->is_array())
        mismatch(memberPath(where, key), "an array", *value);
    return value;
}

const Json *optionalObject(const Json &object, const char *key, const QString &where)
{
    const Json *value = member(object, key);
    if (!value || value->is_null())
        return nullptr;
    if (!value->is_object())
        mismatch(memberPath(where, key), "an object", *value);
    return value;
}

const Json &requiredArray(const Json &object, const char *key, const QString &where)
{
    const Json &value = requireMember(object, key, where);
    if (!value.is_array())
        mismatch(memberPath(where, key), "an array", value);
    return value;
}

void throwNoTranscript(const std::optional<QString> &serviceText)
{
    fail(Reason::DataCorrupted,
         serviceText ? QStringLiteral("the answer holds no transcript: ") + *serviceText
                     : QStringLiteral("the answer holds no transcript"));
}

std::optional<QString> firstNonEmptyString(const Json &object,
                                           std::initializer_list<std::initializer_list<const char *>> paths)
{
    for (const auto &path : paths) {
        if (auto text = nonEmptyString(object, path))
            return text;
    }
    return std::nullopt;
}

std::optional<QString> detailText(const Json &object)
{
    if (auto text = firstNonEmptyString(object, {{"detail", "message"}, {"detail"}}))
        return text;
    if (!object.is_object())
        return std::nullopt;
    const Json *detail = member(object, "detail");
    if (!detail || !detail->is_array() || detail->empty())
        return std::nullopt;
    // Only the first problem is read: a detail of [{"msg": "field required"}] gives "field
    // required". The empty test above has to come first, because front() on an empty array is
    // undefined.
    return nonEmptyString(detail->front(), {"msg"});
}

std::optional<double> informativeNumber(const Json &object, const char *key)
{
    const auto found = object.find(key);
    // Unlike in the optional readers, a wrong type is no error here, so a stray string in such a
    // member does not cost the transcript.
    if (found == object.end() || !found->is_number())
        return std::nullopt;
    return found->get<double>();
}

// One TimeLine serves one run of entries, read in order, since m_lastStart carries over from call
// to call.
TimeLine::Span TimeLine::next(const Json &entry, const QString &where)
{
    const auto time = [&](const char *key) {
        const double seconds = requiredNumber(entry, key, where);
        if (!std::isfinite(seconds) || seconds < 0 || seconds > kLatestTimeSeconds)
            fail(Reason::DataCorrupted,
                 QStringLiteral("%1: %2 seconds is not a time in the audio")
                     .arg(memberPath(where, key), QString::number(seconds)));
        return seconds;
    };
    Span span;
    // After a start of 4.0, an entry from 3.5 to 3.8 becomes 4.0 to 4.0. The start is held against
    // the previous start, not the previous end, so overlaps stay: 1 to 5 followed by 3 to 4 is
    // left alone.
    span.start = std::max(time("start"), m_lastStart);
    span.end = std::max(time("end"), span.start);
    // Set only once both times have passed, so an entry that throws leaves the state unchanged.
    m_lastStart = span.start;
    return span;
}

} // namespace Corvane::CloudSTTJson
