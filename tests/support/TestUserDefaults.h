#pragma once

// A settings store of the test's own over a file in a temporary folder,
// removed with the fixture. `reopened()` reads the same file as a later
// launch would; `withStored` starts from a file that already holds a value
// written as JSON text (another type than the key's, say), the way an older
// version or a hand edit may have left it.

#include "Platform/UserDefaults.h"
#include "support/TempDir.h"

#include <memory>

namespace Corvane::Testing {

class TestUserDefaults
{
    // Only withStored() starts from given file contents.
    class FromStored
    {
        friend TestUserDefaults;
        FromStored() = default;
    };

public:
    TestUserDefaults();
    TestUserDefaults(FromStored, const QByteArray &fileContents);

    template<SettingValue T>
    static std::unique_ptr<TestUserDefaults> withStored(const SettingKey<T> &key, const QByteArray &jsonValue)
    {
        return withStoredNamed(key.name(), jsonValue);
    }

    UserDefaults &operator*() const { return *m_defaults; }
    UserDefaults *operator->() const { return m_defaults.get(); }
    UserDefaults *get() const { return m_defaults.get(); }

    QString filePath() const { return m_defaults->filePath(); }
    // A second store over the same file.
    std::unique_ptr<UserDefaults> reopened() const;

private:
    static std::unique_ptr<TestUserDefaults> withStoredNamed(const QString &name, const QByteArray &jsonValue);

    TempDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
};

} // namespace Corvane::Testing
