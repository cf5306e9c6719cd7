#pragma once

// Reading the cloud speech services' JSON answers on the shared JSON
// vocabulary (Platform/ValueCoding): bounded parsing, and DecodingError whose
// text says what is wrong and where ("segments[1].end: expected a number,
// found a string"). Texts read here never carry a NUL character.

#include "Platform/DecodingError.h"
#include "Platform/ValueCoding.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <optional>

namespace Corvane::CloudSTTJson {

using Json = Corvane::Json;

// A transcript answer: hours of audio with word times fit in tens of
// megabytes; no documented answer nests more than a handful of levels.
inline constexpr JsonLimits kAnswerLimits{.maxBytes = 64 * 1024 * 1024, .maxDepth = 32};
// An error answer is read only for its message.
inline constexpr JsonLimits kErrorBodyLimits{.maxBytes = 1024 * 1024, .maxDepth = 16};
// No answer places a word or segment later than this (a week of audio).
inline constexpr double kLatestTimeSeconds = 7 * 24 * 3600.0;
// A server's message is cut to this many characters before it is logged or shown.
inline constexpr qsizetype kMessageLength = 500;

// Lenient reading for error bodies: anything unexpected gives nothing.
std::optional<Json> parseObject(const QByteArray &body);
// The string at `path` (object keys) when every step exists and it is a
// non-empty string; shortened to kMessageLength.
std::optional<QString> nonEmptyString(const Json &object, std::initializer_list<const char *> path);
QString httpStatusText(int status);
// A server's text as it may reach a log or the user: no NUL or other control
// characters but line breaks and tabs, at most kMessageLength characters (an
// ellipsis marks the cut).
QString shortenedMessage(const QString &text);

// Strict reading for answers; each throws DecodingError. `where` names the
// value for the message ("" is the top level).
Json parseBody(const QByteArray &body);
const Json &requireObject(const Json &value, const QString &where);
const Json &requireMember(const Json &object, const char *key, const QString &where);
QString requiredString(const Json &object, const char *key, const QString &where);
double requiredNumber(const Json &object, const char *key, const QString &where);
// Absent or null give nothing; a value of another type is an error.
std::optional<QString> optionalString(const Json &object, const char *key, const QString &where);
const Json *optionalArray(const Json &object, const char *key, const QString &where);
const Json *optionalObject(const Json &object, const char *key, const QString &where);
const Json &requiredArray(const Json &object, const char *key, const QString &where);
// A member that is informative only (a length the answer reports): its
// number, or nothing when it is absent or of another type.
std::optional<double> informativeNumber(const Json &object, const char *key);

// For an answer that is a service's error object although it came with a
// success status: a failure with the service's own text when it gave one,
// never an empty transcript.
[[noreturn]] void throwNoTranscript(const std::optional<QString> &serviceText);

// The first of `paths` that leads to a non-empty string (see nonEmptyString).
std::optional<QString> firstNonEmptyString(const Json &object,
                                           std::initializer_list<std::initializer_list<const char *>> paths);
// A "detail" member as web frameworks write it: a string, an object with a
// "message", or a list of problems whose first has a "msg" (a request the
// server's validation refused).
std::optional<QString> detailText(const Json &object);

// The times of successive timed entries ("start" and "end" members): each
// must be a finite number from 0 to kLatestTimeSeconds (DecodingError
// otherwise). Times never run backwards: an entry that starts before the one
// before it is moved up to that start, and an end before its start is
// raised to the start.
class TimeLine
{
public:
    struct Span
    {
        double start = 0;
        double end = 0;
    };
    Span next(const Json &entry, const QString &where);

private:
    double m_lastStart = 0;
};

QString memberPath(const QString &where, const char *key);
QString elementPath(const QString &where, std::size_t index);

} // namespace Corvane::CloudSTTJson
