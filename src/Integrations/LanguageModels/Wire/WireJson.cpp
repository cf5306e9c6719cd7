#include "Integrations/LanguageModels/Wire/WireJson.h"

#include "Integrations/LanguageModels/Contracts/SummaryError.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace Corvane::WireJson {

QByteArray compactBody(const Json &json) noexcept
{
    try {
        return QByteArray::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
    } catch (...) {
        return {};
    }
}

Json text(const QString &value)
{
    return value.toStdString();
}

Json parseReply(QByteArrayView body)
{
    // Replies hold one artefact or one chat answer; generous, but bounded.
    return parseJson(body, JsonLimits{32 * 1024 * 1024, 128});
}

Json summaryEnvelope(const QByteArray &body, const QString &prefix)
{
    Json reply;
    try {
        reply = parseReply(body);
    } catch (const std::exception &error) {
        throw SummaryError::providerFailed(prefix + QStringLiteral("response not JSON (")
                                           + QString::fromUtf8(error.what()) + QLatin1Char(')'));
    }
    if (!reply.is_object())
        throw SummaryError::providerFailed(prefix + QStringLiteral("response not an object"));
    return reply;
}

std::optional<QString> string(const Json &object, std::string_view key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get_ref<const std::string &>());
}

QString stringOr(const Json &object, std::string_view key, const QString &fallback)
{
    return string(object, key).value_or(fallback);
}

std::optional<QString> nonEmptyString(const Json &object, std::string_view key)
{
    auto value = string(object, key);
    if (value && value->isEmpty())
        return std::nullopt;
    return value;
}

const Json *object(const Json &object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_object())
        return nullptr;
    return &*it;
}

bool isArrayOfObjects(const Json &value)
{
    if (!value.is_array())
        return false;
    for (const auto &element : value) {
        if (!element.is_object())
            return false;
    }
    return true;
}

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

std::optional<QString> dataLinePayload(QStringView line)
{
    const QString trimmed = trimBlanks(line);
    if (!trimmed.startsWith(QLatin1String("data:")))
        return std::nullopt;
    QString rest = trimBlanks(QStringView(trimmed).sliced(5));
    if (rest.isEmpty())
        return std::nullopt;
    return rest;
}

QList<Json> lineObjects(QByteArrayView body)
{
    QList<Json> objects;
    const QByteArray bytes = body.toByteArray();
    for (const QByteArray &rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine);
        const QString payload = dataLinePayload(line).value_or(trimBlanks(line).trimmed());
        if (!payload.startsWith(QLatin1Char('{')))
            continue;
        try {
            Json object = parseReply(payload.toUtf8());
            if (object.is_object())
                objects.append(std::move(object));
        } catch (const std::exception &) {
        }
    }
    return objects;
}

std::optional<Json> wholeBody(QByteArrayView body)
{
    try {
        return parseReply(body.trimmed());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QDateTime> fullDate(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

bool containsIgnoringCase(const QString &text, const QString &part)
{
    return QLocale().toLower(text).contains(QLocale().toLower(part));
}

} // namespace Corvane::WireJson
