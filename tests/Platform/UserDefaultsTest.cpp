#include "Platform/UserDefaults.h"

#include "support/FileWriteBlock.h"
#include "support/LogCapture.h"
#include "support/ReadOnlyPath.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>

using namespace Corvane;
using Corvane::Testing::TempDir;
using Corvane::Testing::TestUserDefaults;

namespace {

// Keys of every kind, for the store's own tests; their defaults are chosen
// so that reading a default is never mistaken for reading a stored value.
struct Keys
{
    static inline const SettingKey<bool> flag{"test.userDefaults.flag", true};
    static inline const SettingKey<qint64> count{"test.userDefaults.count", -1};
    static inline const SettingKey<double> ratio{"test.userDefaults.ratio", -0.5};
    static inline const SettingKey<QString> text{"test.userDefaults.text", QStringLiteral("?")};
    static inline const SettingKey<QStringList> list{"test.userDefaults.list", {QStringLiteral("?")}};
    static inline const SettingKey<QByteArray> data{"test.userDefaults.data", QByteArray("?")};
    static inline const SettingKey<qint64> bounded{"test.userDefaults.bounded", 10, 1, 100};
    static inline const SettingKey<double> fraction{"test.userDefaults.fraction", 0.5, 0.0, 1.0};
};

// What each kind of key reads from one store.
struct Reading
{
    bool flag;
    qint64 count;
    double ratio;
    QString text;
    QStringList list;
    QByteArray data;

    bool operator==(const Reading &) const = default;
};

Reading readAll(const UserDefaults &defaults)
{
    return {defaults.value(Keys::flag), defaults.value(Keys::count), defaults.value(Keys::ratio),
            defaults.value(Keys::text), defaults.value(Keys::list),  defaults.value(Keys::data)};
}

const Reading kDefaults{true, -1, -0.5, QStringLiteral("?"), {QStringLiteral("?")}, QByteArray("?")};

void PrintTo(const Reading &r, std::ostream *os)
{
    *os << "{" << r.flag << ", " << r.count << ", " << r.ratio << ", " << r.text.toStdString() << ", "
        << r.list.join(QLatin1Char('|')).toStdString() << ", " << r.data.toStdString() << "}";
}

} // namespace

TEST(UserDefaultsTest, AbsentKeysReadAsTheirDefault)
{
    TestUserDefaults defaults;
    EXPECT_FALSE(defaults->contains(Keys::flag));
    EXPECT_EQ(readAll(*defaults), kDefaults);
}

TEST(UserDefaultsTest, ValuesKeepTheirTypeAcrossReopening)
{
    TestUserDefaults defaults;
    defaults->setValue(Keys::flag, false);
    defaults->setValue(Keys::count, qint64(3));
    defaults->setValue(Keys::ratio, 2.75);
    defaults->setValue(Keys::text, QString()); // an empty text is a stored value, not an absent one
    defaults->setValue(Keys::list, QStringList{QStringLiteral("a"), QStringLiteral("b")});
    defaults->setValue(Keys::data, QByteArray("\x00\xff", 2));

    const Reading written{
        false, 3, 2.75, QString(), {QStringLiteral("a"), QStringLiteral("b")}, QByteArray("\x00\xff", 2)};
    EXPECT_EQ(readAll(*defaults), written);
    const auto reopened = defaults.reopened();
    EXPECT_EQ(readAll(*reopened), written);
    EXPECT_TRUE(reopened->contains(Keys::text));
}

// A value of another kind than the key's, as an older version or a hand edit
// may leave it, reads as the key's default; only integers and doubles read as
// each other.
TEST(UserDefaultsTest, ReadsAreTypeExact)
{
    struct Case
    {
        const char *stored; // JSON, under every key
        Reading expected;
    };
    const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
    const Case cases[] = {
        {"true", {true, -1, -0.5, "?", {"?"}, "?"}},
        {"false", {false, -1, -0.5, "?", {"?"}, "?"}},
        {"\"true\"", {true, -1, -0.5, "true", {"?"}, "?"}},
        {"\"false\"", {true, -1, -0.5, "false", {"?"}, "?"}},
        {"1", {true, 1, 1.0, "?", {"?"}, "?"}},
        {"0", {true, 0, 0.0, "?", {"?"}, "?"}},
        {"2.75", {true, 2, 2.75, "?", {"?"}, "?"}},
        {"1e300", {true, -1, 1e300, "?", {"?"}, "?"}},
        {"[\"a\", \"b\"]", {true, -1, -0.5, "?", ab, "?"}},
        {"[\"a\", 1]", kDefaults}, // not a list of texts: dropped on reading
        {"{\"base64\": \"AP8=\"}", {true, -1, -0.5, "?", {"?"}, QByteArray("\x00\xff", 2)}},
        {"{\"other\": 1}", kDefaults},
        {"null", kDefaults},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // One file per key: each read sees the value under its own name.
        Reading read;
        read.flag = (**TestUserDefaults::withStored(Keys::flag, c.stored)).value(Keys::flag);
        read.count = (**TestUserDefaults::withStored(Keys::count, c.stored)).value(Keys::count);
        read.ratio = (**TestUserDefaults::withStored(Keys::ratio, c.stored)).value(Keys::ratio);
        read.text = (**TestUserDefaults::withStored(Keys::text, c.stored)).value(Keys::text);
        read.list = (**TestUserDefaults::withStored(Keys::list, c.stored)).value(Keys::list);
        read.data = (**TestUserDefaults::withStored(Keys::data, c.stored)).value(Keys::data);
        EXPECT_EQ(read, c.expected);
    }
}

TEST(UserDefaultsTest, OneChangeSignalPerChangedKey)
{
    TestUserDefaults defaults;
    QStringList names;
    QObject::connect(defaults.get(), &UserDefaults::changed, [&names](const QString &name) { names.append(name); });

    defaults->setValue(Keys::flag, false);
    defaults->setValue(Keys::flag, false); // unchanged
    defaults->setValue(Keys::count, qint64(1));
    defaults->reset(Keys::flag);
    defaults->reset(Keys::flag); // already gone
    defaults->reset(Keys::text); // never set

    EXPECT_EQ(names, (QStringList{Keys::flag.name(), Keys::count.name(), Keys::flag.name()}));
}

TEST(UserDefaultsTest, OnChangeDeliversTheNewValueOfItsKeyOnly)
{
    TestUserDefaults defaults;
    QStringList seen;
    {
        QObject receiver;
        defaults->onChange(Keys::text, &receiver, [&seen](const QString &value) { seen.append(value); });
        defaults->setValue(Keys::text, QStringLiteral("one"));
        defaults->setValue(Keys::text, QStringLiteral("one")); // unchanged
        defaults->setValue(Keys::count, qint64(5));            // another key
        defaults->reset(Keys::text);                           // back to the default
        EXPECT_EQ(seen, (QStringList{QStringLiteral("one"), QStringLiteral("?")}));
    }
    // The connection ended with its receiver.
    defaults->setValue(Keys::text, QStringLiteral("two"));
    EXPECT_EQ(seen.size(), 2);
}

TEST(UserDefaultsTest, UnreadableFileIsKeptAsideNotOverwritten)
{
    TempDir dir;
    const QString file = dir.writeFile(QStringLiteral("defaults.json"), "{ not json");
    {
        UserDefaults defaults(file);
        EXPECT_FALSE(defaults.contains(Keys::count));
        defaults.setValue(Keys::count, qint64(1));
    }
    EXPECT_EQ(UserDefaults(file).value(Keys::count), 1);

    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("defaults.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(dir.readFile(aside.first()), QByteArray("{ not json"));
}

namespace {

// The kind of thing at a path (a link itself, not what it points to).
mode_t kindAt(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

QStringList setAside(const TempDir &dir)
{
    return QDir(dir.path())
        .entryList({QStringLiteral("defaults.json.unreadable-*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
}

} // namespace

// What sits at the settings path is never read unless it is a regular file
// of sensible size: the app starts at once with defaults, the thing is kept
// aside as it was (a link stays a link), and the next write makes a new file.
TEST(UserDefaultsTest, AnythingButASettingsFileIsSetAsideAndTheAppStartsWithDefaults)
{
    const struct
    {
        const char *name;
        std::function<void(const TempDir &dir, const QString &path)> make;
    } cases[] = {
        {"a FIFO", [](const TempDir &dir, const QString &) { dir.makeFifo(QStringLiteral("defaults.json")); }},
        {"a link to a FIFO",
         [](const TempDir &dir, const QString &) {
             dir.makeLink(QStringLiteral("defaults.json"), dir.makeFifo(QStringLiteral("elsewhere")));
         }},
        {"a link to a character device",
         [](const TempDir &dir, const QString &) {
             dir.makeLink(QStringLiteral("defaults.json"), QStringLiteral("/dev/zero"));
         }},
        {"a folder", [](const TempDir &dir, const QString &) { dir.makeDir(QStringLiteral("defaults.json")); }},
        {"a file over the size cap",
         [](const TempDir &, const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(16 * 1024 * 1024 + 1)); // sparse: costs no disk
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.json"));
        c.make(dir, path);
        const mode_t kind = kindAt(path);
        {
            UserDefaults defaults(path);
            EXPECT_EQ(readAll(defaults), kDefaults);
            defaults.setValue(Keys::count, qint64(7));
        }
        EXPECT_EQ(kindAt(path), mode_t(S_IFREG));
        EXPECT_EQ(UserDefaults(path).value(Keys::count), 7);
        const QStringList aside = setAside(dir);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(kindAt(dir.filePath(aside.first())), kind);
    }
}

// A FIFO that takes the file's place while the app runs is moved aside
// before the next write, which then does not wait on it.
TEST(UserDefaultsTest, AFifoPutInPlaceWhileRunningIsSetAsideBeforeTheNextWrite)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    UserDefaults defaults(path);
    defaults.setValue(Keys::text, QStringLiteral("before"));
    ASSERT_TRUE(QFile::remove(path));
    dir.makeFifo(QStringLiteral("defaults.json"));

    defaults.setValue(Keys::count, qint64(2));
    EXPECT_TRUE(defaults.sync());
    EXPECT_EQ(kindAt(path), mode_t(S_IFREG));
    EXPECT_EQ(UserDefaults(path).value(Keys::count), 2);
    const QStringList aside = setAside(dir);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(kindAt(dir.filePath(aside.first())), mode_t(S_IFIFO));
}

// A write that fails (the folder is gone, a plain file in its place) says
// so and keeps the value the file holds; once the folder is back, the next
// write succeeds and says so.
TEST(UserDefaultsTest, AWriteAfterAFailedOneSucceeds)
{
    TempDir dir;
    const QString folder = dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/defaults.json");
    UserDefaults defaults(path);
    defaults.setValue(Keys::text, QStringLiteral("first"));
    ASSERT_TRUE(defaults.sync());

    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(defaults.setValue(Keys::count, qint64(7)));
    EXPECT_FALSE(defaults.sync());
    EXPECT_EQ(defaults.value(Keys::count), -1) << "a change never written is not shown as made";

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(defaults.setValue(Keys::flag, false));
    EXPECT_TRUE(defaults.sync());
    const UserDefaults reopened(path);
    EXPECT_EQ(reopened.value(Keys::count), -1);
    EXPECT_EQ(reopened.value(Keys::flag), false);
    EXPECT_EQ(reopened.value(Keys::text), QStringLiteral("first"));
}

// A write the disk refuses (a read-only settings file, a read-only folder, a
// full disk) is never reported as saved: the value reads as before,
// changed() stays silent, writeFailed() names the setting, onChange hands the
// kept value back to the control, the log says so and the file on disk keeps
// what it held. Once writing works again, the next change is written.
TEST(UserDefaultsTest, AFailedWriteIsNeverShownAsSaved)
{
    struct Case
    {
        const char *name;
        // Refuses writes to the settings file at `path` while it lives.
        std::function<std::shared_ptr<void>(const QString &path)> block;
    };
    const Case cases[] = {
        {"a read-only settings file",
         [](const QString &path) -> std::shared_ptr<void> {
             auto readOnly = std::make_shared<Testing::ReadOnlyPath>(path);
             EXPECT_TRUE(readOnly->refusesWrites());
             return readOnly;
         }},
        {"a read-only settings folder",
         [](const QString &path) -> std::shared_ptr<void> {
             auto readOnly = std::make_shared<Testing::ReadOnlyPath>(QFileInfo(path).absolutePath());
             EXPECT_TRUE(readOnly->refusesWrites());
             return readOnly;
         }},
        {"a full disk",
         [](const QString &) -> std::shared_ptr<void> { return std::make_shared<Testing::FileWriteBlock>(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("config/defaults.json"));
        UserDefaults defaults(path);
        ASSERT_TRUE(defaults.setValue(Keys::text, QStringLiteral("kept")));
        ASSERT_TRUE(defaults.setValue(Keys::flag, false));
        const QByteArray before = dir.readFile(QStringLiteral("config/defaults.json"));

        QStringList changed;
        QStringList failed;
        QStringList delivered;
        QObject::connect(&defaults, &UserDefaults::changed, [&](const QString &name) { changed << name; });
        QObject::connect(&defaults, &UserDefaults::writeFailed, [&](const QString &name) { failed << name; });
        QObject receiver;
        defaults.onChange(Keys::text, &receiver, [&](const QString &value) { delivered << value; });

        Testing::LogCapture logs;
        {
            const auto blocked = c.block(path);
            EXPECT_FALSE(defaults.setValue(Keys::text, QStringLiteral("lost")));
            EXPECT_FALSE(defaults.reset(Keys::flag));
            EXPECT_FALSE(defaults.setValue(Keys::count, qint64(9)));
            EXPECT_EQ(defaults.value(Keys::text), QStringLiteral("kept"));
            EXPECT_EQ(defaults.value(Keys::flag), false);
            EXPECT_FALSE(defaults.contains(Keys::count));
        }
        EXPECT_EQ(defaults.value(Keys::text), QStringLiteral("kept"));
        EXPECT_EQ(defaults.value(Keys::flag), false);
        EXPECT_FALSE(defaults.contains(Keys::count));
        EXPECT_TRUE(changed.isEmpty()) << changed.join(u',').toStdString();
        EXPECT_EQ(failed, (QStringList{Keys::text.name(), Keys::flag.name(), Keys::count.name()}));
        EXPECT_EQ(delivered, QStringList{QStringLiteral("kept")});
        EXPECT_TRUE(logs.contains(Keys::text.name())) << logs.lines().join(u'\n').toStdString();
        EXPECT_EQ(dir.readFile(QStringLiteral("config/defaults.json")), before);

        // The next write works again and carries nothing that failed.
        EXPECT_TRUE(defaults.setValue(Keys::count, qint64(3)));
        EXPECT_EQ(changed, QStringList{Keys::count.name()});
        const UserDefaults reopened(path);
        EXPECT_EQ(reopened.value(Keys::text), QStringLiteral("kept"));
        EXPECT_EQ(reopened.value(Keys::flag), false);
        EXPECT_EQ(reopened.value(Keys::count), 3);
        const QByteArray after = dir.readFile(QStringLiteral("config/defaults.json"));
        EXPECT_FALSE(after.contains("lost")) << after.toStdString();
    }
}

// A hand edit out of a key's range reads as the default, with one warning.
TEST(UserDefaultsTest, ValuesOutOfTheirRangeReadAsTheDefault)
{
    struct Case
    {
        const char *json;
        qint64 bounded;
        double fraction;
        bool warned; // about the bounded key
    };
    const Case cases[] = {
        {R"({"test.userDefaults.bounded": 100, "test.userDefaults.fraction": 0.0})", 100, 0.0, false},
        {R"({"test.userDefaults.bounded": 1, "test.userDefaults.fraction": 1.0})", 1, 1.0, false},
        {R"({"test.userDefaults.bounded": 101, "test.userDefaults.fraction": 1.5})", 10, 0.5, true},
        {R"({"test.userDefaults.bounded": -5, "test.userDefaults.fraction": -0.1})", 10, 0.5, true},
        {R"({"test.userDefaults.bounded": 9223372036854775807, "test.userDefaults.fraction": 1e308})", 10, 0.5,
         true},
        // Not a whole number, not a number: another type, read as the default.
        {R"({"test.userDefaults.bounded": 5e300, "test.userDefaults.fraction": "0.7"})", 10, 0.5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.json);
        file.close();
        Testing::LogCapture logs;
        const UserDefaults defaults(path);
        EXPECT_EQ(defaults.value(Keys::bounded), c.bounded);
        EXPECT_EQ(defaults.value(Keys::bounded), c.bounded);
        EXPECT_DOUBLE_EQ(defaults.value(Keys::fraction), c.fraction);
        const qsizetype warnings = logs.linesContaining(Keys::bounded.name()).size();
        EXPECT_EQ(warnings, c.warned ? 1 : 0) << logs.lines().join(u'\n').toStdString();
    }
}

TEST(UserDefaultsTest, TheAppsFileLivesInTheConfigFolder)
{
    EXPECT_TRUE(UserDefaults::defaultFilePath().endsWith(QStringLiteral("/Corvane/defaults.json")));
    EXPECT_TRUE(UserDefaults::defaultFilePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}
