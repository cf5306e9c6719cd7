#include "Platform/UserDefaults.h"

#include "Platform/AppPaths.h"
#include "Platform/Logging/Logger.h"
#include "Platform/RegularFile.h"
#include "Platform/ValueCoding.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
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

// Settings are a few kilobytes; a file near this size is not ours.
constexpr qint64 kMaxSettingsBytes = 16 * 1024 * 1024;

bool parseJsonSettings(const QByteArray &bytes, QSettings::SettingsMap &map)
{
    if (bytes.trimmed().isEmpty())
        return true;
    Json json;
    try {
        json = parseJson(bytes, JsonLimits{kMaxSettingsBytes});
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

// Reads up to one byte past the cap a piece at a time: one read of the whole
// cap would reserve its 16 MB (twice that while it grows) for a file of a few
// kilobytes, every time the settings are read.
QByteArray readCapped(QIODevice &device)
{
    constexpr qint64 kPiece = 64 * 1024;
    QByteArray bytes;
    while (bytes.size() <= kMaxSettingsBytes) {
        const QByteArray piece = device.read(std::min(kPiece, kMaxSettingsBytes + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return bytes;
}

// QSettings opens the file itself (at start-up and whenever the file changed
// on disk); what it opened is read only when it is a regular file, and never
// past the cap, so a name that links to a device cannot fill memory.
bool readJsonSettings(QIODevice &device, QSettings::SettingsMap &map)
{
    if (const auto *file = qobject_cast<QFile *>(&device); file && !RegularFile::isRegularFile(file->handle()))
        return false;
    const QByteArray bytes = readCapped(device);
    if (bytes.size() > kMaxSettingsBytes)
        return false;
    return parseJsonSettings(bytes, map);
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

// A name beside the file that nothing uses yet.
QString asideName(const QString &filePath)
{
    const QString stem = filePath + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmss"));
    QString name = stem;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = stem + QLatin1Char('-') + QString::number(n);
    return name;
}

void moveAside(const QString &filePath, const QString &reason)
{
    const QString aside = asideName(filePath);
    // A link is moved itself, never what it points to.
    if (QFile::rename(filePath, aside))
        defaultsLog().error(u"Settings file could not be read (%1); kept as %2 and starting with defaults", pub(reason),
                            priv(aside));
    else
        defaultsLog().error(u"Settings file %1 could not be read (%2) or moved aside", priv(filePath), pub(reason));
}

// The file is read once before QSettings opens it, through the same guard as
// every other reader: anything but a regular file (a FIFO would block the
// start for ever, a link to a device never ends), a file over the cap or one
// that holds no settings is moved aside rather than read or overwritten, and
// the app starts with defaults.
void setAsideUnreadable(const QString &filePath)
{
    QString reason;
    try {
        QSettings::SettingsMap probe;
        if (parseJsonSettings(RegularFile::readAll(filePath, kMaxSettingsBytes), probe))
            return;
        reason = QStringLiteral("not a settings file");
    } catch (const RegularFileError &error) {
        if (error.code() == RegularFileErrorCode::missing)
            return;
        reason = error.reason();
    }
    moveAside(filePath, reason);
}

// Before QSettings looks at the file again: a special file that took its
// place meanwhile is moved aside too, so a write never waits on a FIFO.
void setAsideSpecialFile(const QString &filePath)
{
    try {
        RegularFile::check(filePath, RegularFile::IfMissing::pass);
    } catch (const RegularFileError &error) {
        if (error.code() == RegularFileErrorCode::notRegularFile)
            moveAside(filePath, error.reason());
    }
}

// QSettings keeps reporting the first error it met, also after later writes
// succeed, so one failed write would make every later one look failed. A new
// QSettings over the same file starts clean; it is given the values the old
// one holds (those not written yet included), and the next sync writes them.
// QSettings shares one in-memory copy of a file between all its instances in
// the process, and making the new one reads the file into that copy again:
// a file that went away meanwhile would empty it. So the values are taken
// before the new one is made.
std::unique_ptr<QSettings> withoutWriteError(const QSettings &failed)
{
    QVariantHash held;
    for (const QString &name : failed.allKeys())
        held.insert(name, failed.value(name));
    auto fresh = std::make_unique<QSettings>(failed.fileName(), failed.format());
    for (const QString &name : fresh->allKeys())
        if (!held.contains(name))
            fresh->remove(name);
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        fresh->setValue(it.key(), it.value());
    return fresh;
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
    setAsideSpecialFile(m_settings->fileName());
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

void UserDefaults::warnOutOfRange(const QString &name) const
{
    if (m_warned.contains(name))
        return;
    m_warned.append(name);
    defaultsLog().error(u"Setting %1 holds a value out of its range; its default is used", pub(name));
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

bool UserDefaults::store(const QString &name, const QVariant &newValue)
{
    const QVariant value = normalised(newValue);
    const auto previous = stored(name);
    if (previous && sameStoredValue(*previous, value))
        return true;
    m_settings->setValue(name, value);
    if (!sync()) {
        restore(name, previous);
        return false;
    }
    Q_EMIT changed(name);
    return true;
}

bool UserDefaults::remove(const QString &name)
{
    const auto previous = stored(name);
    if (!previous)
        return true;
    m_settings->remove(name);
    if (!sync()) {
        restore(name, previous);
        return false;
    }
    Q_EMIT changed(name);
    return true;
}

void UserDefaults::restore(const QString &name, const std::optional<QVariant> &previous)
{
    // What the file holds is what the setting is: a change that was never
    // written is not shown as made.
    if (previous)
        m_settings->setValue(name, *previous);
    else
        m_settings->remove(name);
    defaultsLog().error(u"The change of setting %1 could not be written; it keeps its previous value", pub(name));
    Q_EMIT writeFailed(name);
}

bool UserDefaults::sync()
{
    setAsideSpecialFile(m_settings->fileName());
    // A status stays once set: after a failure the next write starts over
    // on a new QSettings, made only now, when the disk may take it again.
    if (m_writeFailed) {
        m_settings = withoutWriteError(*m_settings);
        m_writeFailed = false;
    }
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    defaultsLog().error(u"Settings could not be written to %1", priv(m_settings->fileName()));
    m_writeFailed = true;
    return false;
}

} // namespace Corvane

#include "moc_UserDefaults.cpp"
