#pragma once

// Small JSON and text helpers shared by the vendor shapes: compact request
// bodies that never throw, reply parsing within limits, and the readers of
// loosely typed reply fields.

#include "Platform/ValueCoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

namespace Corvane::WireJson {

// Compact UTF-8 JSON. Text that is not valid UTF-8 is written with
// replacement characters; should writing still fail, the result is empty.
QByteArray compactBody(const Json &json) noexcept;

// JSON string of a QString (UTF-8).
Json text(const QString &value);

// Parses a reply body (limits sized for language-model answers); throws
// DecodingError with the parser's description.
Json parseReply(QByteArrayView body);

// A summary reply's top-level object. Throws SummaryError (provider failed):
// "<prefix>response not JSON (<why>)" or "<prefix>response not an object".
Json summaryEnvelope(const QByteArray &body, const QString &prefix);

// The string at `key` when the object has one there.
std::optional<QString> string(const Json &object, std::string_view key);
// The string at `key`, or `fallback` when absent or not a string.
QString stringOr(const Json &object, std::string_view key, const QString &fallback);
// The non-empty string at `key`, else nothing.
std::optional<QString> nonEmptyString(const Json &object, std::string_view key);
// The object at `key`, else nullptr.
const Json *object(const Json &object, std::string_view key);
// True when `value` is an array whose elements are all objects.
bool isArrayOfObjects(const Json &value);

// Removes spaces and tabs (not line breaks) from both ends.
QString trimBlanks(QStringView text);

// The payload of a raw stream line: blanks trimmed, "data:" required, the
// rest trimmed again; nothing for other lines and for an empty rest.
std::optional<QString> dataLinePayload(QStringView line);

// The JSON objects of a streamed reply body, line by line: each line's
// server-sent-event payload (or, for a line without "data:", the line itself,
// as newline-delimited streams write them) that parses as an object. For the
// readers that must tell whether a reply had the vendor's shape at all.
QList<Json> lineObjects(QByteArrayView body);
// The whole body as one JSON value, when it is one: a service's error answer
// sent in place of a stream.
std::optional<Json> wholeBody(QByteArrayView body);

// A full date "yyyy-MM-dd" as midnight UTC, else nothing.
std::optional<QDateTime> fullDate(const QString &text);

// Case-insensitive containment in the user's locale.
bool containsIgnoringCase(const QString &text, const QString &part);

} // namespace Corvane::WireJson
