#pragma once

// Points the XDG data, config, cache and state folders at a new temporary
// folder for the life of the object (and back afterwards), so that each test
// starts from a machine on which the application never ran.

#include "support/TempDir.h"

#include <QByteArray>

#include <array>
#include <utility>

namespace Corvane::Testing {

class FreshDataHome
{
public:
    FreshDataHome()
    {
        for (std::size_t i = 0; i < names.size(); ++i) {
            saved[i] = qgetenv(names[i]);
            qputenv(names[i], m_home.makeDir(QString::fromLatin1(names[i]).toLower()).toLocal8Bit());
        }
    }
    ~FreshDataHome()
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            qputenv(names[i], saved[i]);
    }
    FreshDataHome(const FreshDataHome &) = delete;
    FreshDataHome &operator=(const FreshDataHome &) = delete;

    const TempDir &home() const { return m_home; }
    QString dataHome() const { return m_home.filePath(QStringLiteral("xdg_data_home")); }

private:
    static constexpr std::array<const char *, 4> names{"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                                       "XDG_STATE_HOME"};
    TempDir m_home;
    std::array<QByteArray, 4> saved;
};

} // namespace Corvane::Testing
