#include "Platform/SettingKey.h"

#include <mutex>

namespace Corvane::SettingKeyDeclarations {

namespace {

struct Declared
{
    std::mutex mutex;
    QStringList names;
};

// Keys are declared during static initialisation, in any order across
// translation units: the list is made on first use.
Declared &declared()
{
    static Declared instance;
    return instance;
}

} // namespace

void record(const QString &name)
{
    Declared &d = declared();
    std::lock_guard lock(d.mutex);
    d.names.append(name);
}

QStringList names()
{
    Declared &d = declared();
    std::lock_guard lock(d.mutex);
    return d.names;
}

} // namespace Corvane::SettingKeyDeclarations
