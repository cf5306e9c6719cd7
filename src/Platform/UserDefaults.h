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
//
// Every change is written at once. A write that fails (a read-only or full
// disk, the folder gone) is never reported as saved: the value goes back to
// what the file holds, changed() stays silent, writeFailed() names the
// setting and the log says so, so the screen that made the change can show
// an error and the value that stays.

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
    // A value out of the key's range reads as the default (with a warning,
    // once per setting).
    template<SettingValue T>
    T value(const SettingKey<T> &key) const
    {
        return checked(key, read(key.name(), key.defaultValue()));
    }
    // Whether anything (of any type) is stored under the key.
    template<SettingValue T>
    bool contains(const SettingKey<T> &key) const
    {
        return containsName(key.name());
    }
    // Stores the value and writes the file; emits changed() when the stored
    // value differs from before. The value must have the key's exact type
    // (no conversion from another kind of value). False when the file could
    // not be written: the previous value stays and writeFailed() is emitted.
    template<SettingValue T>
    bool setValue(const SettingKey<T> &key, const T &value)
    {
        return store(key.name(), QVariant::fromValue(value));
    }
    // Removes the stored value, so the key reads as its default again. False
    // when the file could not be written (the value stays, as for setValue).
    template<SettingValue T>
    bool reset(const SettingKey<T> &key)
    {
        return remove(key.name());
    }

    // Calls `receiver(newValue)` on `context`'s thread after every change of
    // this key (a write of another value, or a reset), and after a failed
    // write of it with the value that stays, so a control that showed the
    // attempted value shows the stored one again; the connection ends with
    // `context`.
    template<SettingValue T, typename Receiver>
    requires std::invocable<Receiver, const T &> void onChange(const SettingKey<T> &key, const QObject *context,
                                                               Receiver receiver) const
    {
        auto deliver = [this, &key, name = key.name(), fallback = key.defaultValue(),
                        receiver = std::move(receiver)](const QString &changedName) mutable {
            if (changedName == name)
                receiver(checked(key, read(name, fallback)));
        };
        connect(this, &UserDefaults::writeFailed, context, deliver);
        connect(this, &UserDefaults::changed, context, std::move(deliver));
    }
    // Calls `receiver(name)` after every change of any setting and after a
    // failed write of one (its value stays): for a screen that shows many.
    template<typename Receiver>
    requires std::invocable<Receiver, const QString &> void onAnyChange(const QObject *context,
                                                                        Receiver receiver) const
    {
        connect(this, &UserDefaults::writeFailed, context, receiver);
        connect(this, &UserDefaults::changed, context, std::move(receiver));
    }

    // Writes pending changes to disk; false when the file cannot be written.
    bool sync();

Q_SIGNALS:
    // The stored value under this setting name changed (and was written).
    void changed(const QString &name);
    // A change of this setting could not be written; its previous value stays.
    void writeFailed(const QString &name);

private:
    template<SettingValue T>
    T checked(const SettingKey<T> &key, T value) const
    {
        if (key.accepts(value))
            return value;
        warnOutOfRange(key.name());
        return key.defaultValue();
    }
    void warnOutOfRange(const QString &name) const;

    bool containsName(const QString &name) const;
    std::optional<QVariant> stored(const QString &name) const;

    bool read(const QString &name, bool fallback) const;
    qint64 read(const QString &name, qint64 fallback) const;
    double read(const QString &name, double fallback) const;
    QString read(const QString &name, const QString &fallback) const;
    QStringList read(const QString &name, const QStringList &fallback) const;
    QByteArray read(const QString &name, const QByteArray &fallback) const;

    bool store(const QString &name, const QVariant &value);
    bool remove(const QString &name);
    // After a failed write: `name` goes back to `previous` (absent: removed).
    void restore(const QString &name, const std::optional<QVariant> &previous);

    std::unique_ptr<QSettings> m_settings;
    // The last write failed: QSettings keeps reporting it until replaced.
    bool m_writeFailed = false;
    // Settings already warned about, so a value read often warns once.
    mutable QStringList m_warned;
};

} // namespace Corvane
