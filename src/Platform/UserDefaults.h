#pragma once

// The app's small settings store (flags, choices, remembered values) over
// QSettings, in "defaults.json" under the app's config folder. An absent key
// reads as the caller's default. Values keep their type: a Boolean, a number, a
// string and a string list are kept apart (a stored string "true" is not a
// Boolean, a stored Boolean is not the number 1); integers and doubles read as
// each other (a double read as an integer is truncated).

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace Corvane {

class UserDefaults : public QObject
{
    Q_OBJECT

public:
    // The settings file at `filePath` (created on first write).
    explicit UserDefaults(const QString &filePath, QObject *parent = nullptr);
    ~UserDefaults() override;

    // The app's instance, over AppPaths::appConfigDir()/defaults.json. Main thread.
    static UserDefaults &shared();
    static QString defaultFilePath();

    QString filePath() const;

    bool contains(const QString &key) const;
    std::optional<QVariant> value(const QString &key) const;

    bool boolValue(const QString &key, bool defaultValue = false) const;
    qint64 intValue(const QString &key, qint64 defaultValue = 0) const;
    double doubleValue(const QString &key, double defaultValue = 0.0) const;
    QString stringValue(const QString &key, const QString &defaultValue = {}) const;
    QStringList stringListValue(const QString &key, const QStringList &defaultValue = {}) const;
    QByteArray dataValue(const QString &key, const QByteArray &defaultValue = {}) const;

    // Stores bool, integer, double, QString, QStringList or QByteArray values
    // (other types are stored as their string form). An invalid QVariant removes
    // the key. Emits changed(key) when the stored value differs from before.
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    QStringList keys() const;

    // Writes pending changes to disk; false when the file cannot be written.
    bool sync();

Q_SIGNALS:
    void changed(const QString &key);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace Corvane
