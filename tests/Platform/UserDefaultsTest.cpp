#include "Platform/UserDefaults.h"

#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Corvane;
using Corvane::Testing::TempDir;

TEST(UserDefaultsTest, AbsentKeysReadAsTheCallersDefault)
{
    TempDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("a")));
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("a"), true));
    EXPECT_EQ(defaults.intValue(QStringLiteral("a"), 7), 7);
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("a"), 1.5), 1.5);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("a"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(defaults.stringListValue(QStringLiteral("a"), {QStringLiteral("y")}), QStringList{QStringLiteral("y")});
}

TEST(UserDefaultsTest, TypesAreKeptApartAcrossReopening)
{
    TempDir dir;
    const QString file = dir.filePath(QStringLiteral("config/defaults.json"));
    {
        UserDefaults defaults(file);
        defaults.setValue(QStringLiteral("flag"), true);
        defaults.setValue(QStringLiteral("text"), QStringLiteral("true"));
        defaults.setValue(QStringLiteral("count"), 3);
        defaults.setValue(QStringLiteral("ratio"), 2.75);
        defaults.setValue(QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
        defaults.setValue(QStringLiteral("audio.inputDevice"), QString());
    }
    UserDefaults reopened(file);
    struct Case
    {
        const char *key;
        bool asBool;
        qint64 asInt;
        QString asString;
    };
    // Reads of the wrong kind give the default (false / -1 / "?").
    const Case cases[] = {
        {"flag", true, -1, "?"},
        {"text", false, -1, "true"},
        {"count", false, 3, "?"},
        {"ratio", false, 2, "?"},
        {"list", false, -1, "?"},
        {"audio.inputDevice", false, -1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_TRUE(reopened.contains(key));
        EXPECT_EQ(reopened.boolValue(key, false), c.asBool);
        EXPECT_EQ(reopened.intValue(key, -1), c.asInt);
        EXPECT_EQ(reopened.stringValue(key, QStringLiteral("?")), c.asString);
    }
    EXPECT_EQ(reopened.doubleValue(QStringLiteral("ratio")), 2.75);
    EXPECT_EQ(reopened.doubleValue(QStringLiteral("count")), 3.0);
    EXPECT_EQ(reopened.stringListValue(QStringLiteral("list")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(UserDefaultsTest, OneChangeSignalPerChangedKey)
{
    TempDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    QStringList keys;
    QObject::connect(&defaults, &UserDefaults::changed, [&keys](const QString &key) { keys.append(key); });

    defaults.setValue(QStringLiteral("a"), true);
    defaults.setValue(QStringLiteral("a"), true);             // unchanged
    defaults.setValue(QStringLiteral("b"), 1);
    defaults.setValue(QStringLiteral("b"), QStringLiteral("1")); // same text, other type: a change
    defaults.remove(QStringLiteral("a"));
    defaults.remove(QStringLiteral("a"));                     // already gone
    defaults.remove(QStringLiteral("never"));

    EXPECT_EQ(keys, (QStringList{"a", "b", "b", "a"}));
}

TEST(UserDefaultsTest, UnreadableFileIsKeptAsideNotOverwritten)
{
    TempDir dir;
    const QString file = dir.writeFile(QStringLiteral("defaults.json"), "{ not json");
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.contains(QStringLiteral("x")));
    defaults.setValue(QStringLiteral("x"), 1);
    EXPECT_EQ(UserDefaults(file).intValue(QStringLiteral("x")), 1);

    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("defaults.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(dir.readFile(aside.first()), QByteArray("{ not json"));
}

TEST(UserDefaultsTest, SharedInstanceLivesInTheConfigFolder)
{
    EXPECT_TRUE(UserDefaults::shared().filePath().endsWith(QStringLiteral("/Corvane/defaults.json")));
    EXPECT_TRUE(UserDefaults::shared().filePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}
