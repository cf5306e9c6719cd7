#include "Transcription/Cloud/CloudSTTJson.h"

namespace Corvane::CloudSTTJson {

namespace {

const char *typeName(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    default: return "an unknown value";
    }
}

[[noreturn]] void mismatch(const QString &path, const char *expected, const Json &found)
{
    throw DecodeError(QStringLiteral("%1: expected %2, found %3")
                          .arg(path.isEmpty() ? QStringLiteral("top level") : path,
                               QString::fromLatin1(expected), QString::fromLatin1(typeName(found))));
}

const Json *member(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

DecodeError::DecodeError(const QString &description)
    : std::runtime_error(description.toStdString())
{
}

std::optional<Json> parseObject(const QByteArray &body)
{
    Json json = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    return json;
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
    const QString text = QString::fromStdString(current->get<std::string>());
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString httpStatusText(int status)
{
    return QStringLiteral("HTTP ") + QString::number(status);
}

Json parseBody(const QByteArray &body)
{
    Json json = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (json.is_discarded()) {
        throw DecodeError(body.isEmpty() ? QStringLiteral("the body is empty")
                                         : QStringLiteral("the body is not valid JSON"));
    }
    return json;
}

QString memberPath(const QString &where, const char *key)
{
    const QString name = QString::fromUtf8(key);
    return where.isEmpty() ? name : where + QLatin1Char('.') + name;
}

QString elementPath(const QString &where, std::size_t index)
{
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
    if (!value || value->is_null())
        throw DecodeError(QStringLiteral("%1: required value missing").arg(memberPath(where, key)));
    return *value;
}

QString requiredString(const Json &object, const char *key, const QString &where)
{
    const Json &value = requireMember(object, key, where);
    if (!value.is_string())
        mismatch(memberPath(where, key), "a string", value);
    return QString::fromStdString(value.get<std::string>());
}

double requiredNumber(const Json &object, const char *key, const QString &where)
{
    const Json &value = requireMember(object, key, where);
    if (!value.is_number())
        mismatch(memberPath(where, key), "a number", value);
    return value.get<double>();
}

std::optional<QString> optionalString(const Json &object, const char *key, const QString &where)
{
    const Json *value = member(object, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        mismatch(memberPath(where, key), "a string", *value);
    return QString::fromStdString(value->get<std::string>());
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

} // namespace Corvane::CloudSTTJson
