#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace Corvane::CloudSTTJson {

using Json = nlohmann::json;

// A service answer that does not have the documented shape. The text says
// what is wrong and where ("segments[1].end: expected a number, found string").
class DecodeError : public std::runtime_error
{
public:
    explicit DecodeError(const QString &description);
    QString description() const { return QString::fromUtf8(what()); }
};

// Lenient reading for error bodies: anything unexpected gives nothing.
std::optional<Json> parseObject(const QByteArray &body);
// The string at `path` (object keys) when every step exists and it is a
// non-empty string.
std::optional<QString> nonEmptyString(const Json &object, std::initializer_list<const char *> path);
QString httpStatusText(int status);

// Strict reading for answers; each throws DecodeError. `where` names the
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

QString memberPath(const QString &where, const char *key);
QString elementPath(const QString &where, std::size_t index);

} // namespace Corvane::CloudSTTJson
