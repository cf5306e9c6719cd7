#include "Platform/UserDefaults.h"

#include "Platform/AppPaths.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ValueCoding.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace Corvane {

namespace {

const Logger &defaultsLog()
{
    static const Logger log = Logger::make(QStringLiteral("Settings"));
    return log;
}

// The stored kinds of value; anything else is kept as its string form.
QVariant normalised(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QVariant::fromValue<qint64>(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        return value.toStringList();
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::QVariantList: {
        QStringList strings;
        for (const QVariant &item : value.toList())
            strings.append(item.toString());
        return strings;
    }
    default:
        return value.toString();
    }
}

bool sameStoredValue(const QVariant &a, const QVariant &b)
{
    return a.typeId() == b.typeId() && a == b;
}

Json toJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QStringList: {
        Json array = Json::array();
        for (const QString &item : value.toStringList())
            array.push_back(item.toStdString());
        return array;
    }
    case QMetaType::QByteArray:
        return Json{{"base64", value.toByteArray().toBase64().toStdString()}};
    default:
        return value.toString().toStdString();
    }
}

std::optional<QVariant> fromJson(const Json &json)
{
    if (json.is_boolean())
        return QVariant(json.get<bool>());
    if (json.is_number_integer())
        return QVariant::fromValue<qint64>(json.get<qint64>());
    if (json.is_number_float())
        return QVariant(json.get<double>());
    if (json.is_string())
        return QVariant(QString::fromStdString(json.get<std::string>()));
    if (json.is_array()) {
        QStringList strings;
        for (const auto &item : json) {
            if (!item.is_string())
                return std::nullopt;
            strings.append(QString::fromStdString(item.get<std::string>()));
        }
        return QVariant(strings);
    }
    if (json.is_object() && json.size() == 1 && json.contains("base64") && json["base64"].is_string())
        return QVariant(QByteArray::fromBase64(QByteArray::fromStdString(json["base64"].get<std::string>())));
    return std::nullopt;
}

bool readJsonSettings(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    if (bytes.trimmed().isEmpty())
        return true;
    Json json;
    try {
        json = parseJson(bytes);
    } catch (const DecodingError &) {
        return false;
    }
    if (!json.is_object())
        return false;
    for (const auto &[key, value] : json.items()) {
        if (auto variant = fromJson(value))
            map.insert(QString::fromStdString(key), *variant);
    }
    return true;
}

bool writeJsonSettings(QIODevice &device, const QSettings::SettingsMap &map)
{
    Json json = Json::object();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        json[it.key().toStdString()] = toJson(normalised(it.value()));
    const std::string text = json.dump(2) + "\n";
    return device.write(text.data(), qint64(text.size())) == qint64(text.size());
}

QSettings::Format jsonFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("json"), readJsonSettings,
                                                                      writeJsonSettings);
    return format;
}

// A file we cannot read is moved aside rather than overwritten by the next write.
void setAsideUnreadable(const QString &filePath)
{
    QFile file(filePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    QSettings::SettingsMap probe;
    const bool readable = readJsonSettings(file, probe);
    file.close();
    if (readable)
        return;
    const QString aside = filePath + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmss"));
    if (QFile::rename(filePath, aside))
        defaultsLog().error(u"Settings file could not be read; kept as %1 and starting empty", priv(aside));
    else
        defaultsLog().error(u"Settings file %1 could not be read or moved aside", priv(filePath));
}

} // namespace

UserDefaults::UserDefaults(const QString &filePath, QObject *parent)
    : QObject(parent)
{
    AppPaths::ensureDir(QFileInfo(filePath).absolutePath());
    setAsideUnreadable(filePath);
    m_settings = std::make_unique<QSettings>(filePath, jsonFormat());
}

UserDefaults::~UserDefaults()
{
    m_settings->sync();
}

QString UserDefaults::defaultFilePath()
{
    return AppPaths::appConfigDir() + QStringLiteral("/defaults.json");
}

QString UserDefaults::filePath() const
{
    return m_settings->fileName();
}

bool UserDefaults::containsName(const QString &name) const
{
    return m_settings->contains(name);
}

std::optional<QVariant> UserDefaults::stored(const QString &name) const
{
    if (!m_settings->contains(name))
        return std::nullopt;
    return normalised(m_settings->value(name));
}

bool UserDefaults::read(const QString &name, bool fallback) const
{
    const auto value = stored(name);
    return value && value->typeId() == QMetaType::Bool ? value->toBool() : fallback;
}

qint64 UserDefaults::read(const QString &name, qint64 fallback) const
{
    const auto value = stored(name);
    if (!value)
        return fallback;
    if (value->typeId() == QMetaType::LongLong)
        return value->toLongLong();
    if (value->typeId() == QMetaType::Double) {
        const double number = value->toDouble();
        if (std::isfinite(number) && std::fabs(number) < 9.2e18)
            return qint64(number);
    }
    return fallback;
}

double UserDefaults::read(const QString &name, double fallback) const
{
    const auto value = stored(name);
    if (value && (value->typeId() == QMetaType::Double || value->typeId() == QMetaType::LongLong))
        return value->toDouble();
    return fallback;
}

QString UserDefaults::read(const QString &name, const QString &fallback) const
{
    const auto value = stored(name);
    return value && value->typeId() == QMetaType::QString ? value->toString() : fallback;
}

QStringList UserDefaults::read(const QString &name, const QStringList &fallback) const
{
    const auto value = stored(name);
    return value && value->typeId() == QMetaType::QStringList ? value->toStringList() : fallback;
}

QByteArray UserDefaults::read(const QString &name, const QByteArray &fallback) const
{
    const auto value = stored(name);
    return value && value->typeId() == QMetaType::QByteArray ? value->toByteArray() : fallback;
}

void UserDefaults::store(const QString &name, const QVariant &newValue)
{
    const QVariant value = normalised(newValue);
    const auto previous = stored(name);
    if (previous && sameStoredValue(*previous, value))
        return;
    m_settings->setValue(name, value);
    sync();
    Q_EMIT changed(name);
}

void UserDefaults::remove(const QString &name)
{
    if (!m_settings->contains(name))
        return;
    m_settings->remove(name);
    sync();
    Q_EMIT changed(name);
}

bool UserDefaults::sync()
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        defaultsLog().error(u"Settings could not be written to %1", priv(m_settings->fileName()));
        return false;
    }
    return true;
}

} // namespace Corvane
