#pragma once

// One user setting: its stored name, its value type and the value an absent
// (or differently typed) entry reads as. Keys are declared once, as static
// members of an area's settings catalog (`<Area>Settings.h`), and UserDefaults
// reads and writes them type-exactly through them; nothing else names a
// setting by its text.
//
// A number may declare the range it is valid in: a stored value outside it
// (or a double that is not finite) reads as the default, with a warning, so a
// hand edit can never carry a value the app was not built for.
//
// A key cannot be copied: every declaration is the one place its name lives.
// Each declaration is recorded so that a test can prove the stored names
// unique across all catalogs.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace Corvane {

// The kinds of value the settings file keeps apart.
template<typename T>
concept SettingValue = std::same_as<T, bool> || std::same_as<T, qint64> || std::same_as<T, double> || std::same_as<
    T, QString> || std::same_as<T, QStringList> || std::same_as<T, QByteArray>;

namespace SettingKeyDeclarations {
// Records one declared name (duplicates included).
void record(const QString &name);
// Every name declared so far in this program, in declaration order.
QStringList names();
} // namespace SettingKeyDeclarations

template<SettingValue T>
class SettingKey
{
public:
    using Value = T;

    explicit SettingKey(const char *name, T defaultValue = T{})
        : m_name(QString::fromLatin1(name))
        , m_default(std::move(defaultValue))
    {
        SettingKeyDeclarations::record(m_name);
    }
    // A number valid from `minimum` to `maximum`, both included.
    SettingKey(const char *name, T defaultValue, T minimum, T maximum)
    requires std::same_as<T, qint64> || std::same_as<T, double>
        : SettingKey(name, std::move(defaultValue))
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    SettingKey(const SettingKey &) = delete;
    SettingKey &operator=(const SettingKey &) = delete;

    const QString &name() const { return m_name; }
    const T &defaultValue() const { return m_default; }
    // Whether a stored value may be used as it is.
    bool accepts(const T &value) const
    {
        if constexpr (std::same_as<T, double>) {
            if (!(value == value) || value - value != 0) // NaN or infinite
                return false;
        }
        if constexpr (std::same_as<T, qint64> || std::same_as<T, double>) {
            if (m_minimum && value < *m_minimum)
                return false;
            if (m_maximum && value > *m_maximum)
                return false;
        }
        return true;
    }

private:
    QString m_name;
    T m_default;
    std::optional<T> m_minimum;
    std::optional<T> m_maximum;
};

} // namespace Corvane
