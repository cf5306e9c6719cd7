#pragma once

// The app's small settings store (flags, choices, remembered values) over
// QSettings, in "defaults.json" under the app's config folder. Settings are
// read and written through their declared SettingKey only, type-exactly: an
// absent key, or one holding another kind of value, reads as the key's
// default (a stored string "true" is not a Boolean, a stored Boolean is not
// the number 1). Integers and doubles read as each other (a double read as an
// integer is truncated). The app makes one instance and hands it to whatever
// needs it; tests make their own over a temporary file.
//
// The file is read like every other file the app reads: only a regular file
// of at most 16 MB that holds a JSON object is used. Anything else at its
// path (a FIFO, a link to a device, a folder, a larger file, damaged text) is
// moved aside as "defaults.json.unreadable-<time>" and the app starts with
// defaults; a special file that takes the file's place later is moved aside
// before the next write.

#include "Platform/SettingKey.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <concepts>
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

    // The app's settings file: AppPaths::appConfigDir()/defaults.json.
    static QString defaultFilePath();

    QString filePath() const;

    // The stored value when it has the key's type, else the key's default.
    template<SettingValue T>
    T value(const SettingKey<T> &key) const
    {
        return read(key.name(), key.defaultValue());
    }
    // Whether anything (of any type) is stored under the key.
    template<SettingValue T>
    bool contains(const SettingKey<T> &key) const
    {
        return containsName(key.name());
    }
    // Stores the value and writes the file; emits changed() when the stored
    // value differs from before. The value must have the key's exact type
    // (no conversion from another kind of value).
    template<SettingValue T>
    void setValue(const SettingKey<T> &key, const T &value)
    {
        store(key.name(), QVariant::fromValue(value));
    }
    // Removes the stored value, so the key reads as its default again.
    template<SettingValue T>
    void reset(const SettingKey<T> &key)
    {
        remove(key.name());
    }

    // Calls `receiver(newValue)` on `context`'s thread after every change of
    // this key (a write of another value, or a reset); the connection ends
    // with `context`.
    template<SettingValue T, typename Receiver>
    requires std::invocable<Receiver, const T &> QMetaObject::Connection onChange(const SettingKey<T> &key,
                                                                                  const QObject *context,
                                                                                  Receiver receiver)
    const
    {
        return connect(this, &UserDefaults::changed, context,
                       [this, name = key.name(), fallback = key.defaultValue(),
                        receiver = std::move(receiver)](const QString &changedName) mutable {
                           if (changedName == name)
                               receiver(read(name, fallback));
                       });
    }

    // Writes pending changes to disk; false when the file cannot be written.
    bool sync();

Q_SIGNALS:
    // The stored value under this setting name changed.
    void changed(const QString &name);

private:
    bool containsName(const QString &name) const;
    std::optional<QVariant> stored(const QString &name) const;

    bool read(const QString &name, bool fallback) const;
    qint64 read(const QString &name, qint64 fallback) const;
    double read(const QString &name, double fallback) const;
    QString read(const QString &name, const QString &fallback) const;
    QStringList read(const QString &name, const QStringList &fallback) const;
    QByteArray read(const QString &name, const QByteArray &fallback) const;

    void store(const QString &name, const QVariant &value);
    void remove(const QString &name);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace Corvane
