// The settings catalogs as a whole: every key declared once under its own
// name, and a settings file written before the catalogs existed still read
// key by key.
#include "AllSettingsCatalogs.h"

#include "Platform/UserDefaults.h"

#include "support/TempDir.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

using namespace Corvane;
using Corvane::Testing::TempDir;

namespace {

// Compares the setting names the catalogs declare with the keys of a stored defaults.json, in both
// directions, then reads selected keys from that file through UserDefaults. The last two tests get
// their bytes from earlierSettingsFile(), which reports a file it cannot open without ending the
// test and then returns no bytes. Each test reads its data afresh, so none depends on another.
QByteArray earlierSettingsFile()
{
    QFile file(QStringLiteral(CORVANE_SETTINGS_FIXTURES "/defaults.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

} // namespace

TEST(SettingsCatalog, EveryStoredNameIsDeclaredOnce)
{
    // Checked while compiling: a build that gathered one catalog or none stops here, instead of
    // passing the loop below over too few names.
    static_assert(CORVANE_SETTINGS_CATALOG_COUNT > 1, "the catalogs were not found");
    const QStringList names = SettingKeyDeclarations::names();
    ASSERT_FALSE(names.isEmpty());
    QSet<QString> seen;
    for (const QString &name : names) {
        EXPECT_FALSE(name.trimmed().isEmpty());
        EXPECT_FALSE(seen.contains(name)) << "declared twice: " << name.toStdString();
        seen.insert(name);
    }
}

// Users' settings files keep working: the names the catalogs declare are the
// names an earlier version stored, one for one.
TEST(SettingsCatalog, NamesMatchAFileAnEarlierVersionWrote)
{
    const QJsonObject earlier = QJsonDocument::fromJson(earlierSettingsFile()).object();
    // Bytes that are not valid JSON also end up as an empty object, so this catches a missing or
    // damaged file as well as an empty one.
    ASSERT_FALSE(earlier.isEmpty());
    // The list needs a name of its own: begin() and end() must come from the same list, and two
    // calls of names() would give two.
    const QStringList declaredList = SettingKeyDeclarations::names();
    const QSet<QString> declared(declaredList.begin(), declaredList.end());
    const QStringList storedList = earlier.keys();
    const QSet<QString> stored(storedList.begin(), storedList.end());
    // A renamed key shows up twice, under its new name here and under its old name in the loop
    // below. The failures do not end the test, so one run lists every mismatch.
    for (const QString &name : declared - stored)
        ADD_FAILURE() << "declared but never stored before (renamed?): " << name.toStdString();
    for (const QString &name : stored - declared)
        ADD_FAILURE() << "stored before but no longer declared: " << name.toStdString();
}

// Each key reads the value the earlier file holds, not its default.
TEST(SettingsCatalog, AnEarlierFileReadsKeyByKey)
{
    TempDir dir;
    // UserDefaults works on a copy in the temporary directory, so nothing it writes can reach the
    // fixture. The directory is declared first and therefore outlives it.
    UserDefaults defaults(dir.writeFile(QStringLiteral("defaults.json"), earlierSettingsFile()));
    const QJsonObject earlier = QJsonDocument::fromJson(earlierSettingsFile()).object();

    const auto expectText = [&](const SettingKey<QString> &key) {
        SCOPED_TRACE(key.name().toStdString());
        EXPECT_EQ(defaults.value(key), earlier.value(key.name()).toString());
        // Without this, a key that was never read from the file could pass by returning a default
        // equal to the stored value. A key added to the lists below therefore needs a fixture
        // value that differs from its default.
        EXPECT_NE(defaults.value(key), key.defaultValue());
    };
    const auto expectFlag = [&](const SettingKey<bool> &key) {
        SCOPED_TRACE(key.name().toStdString());
        // toBool() gives false for anything that is not a boolean, so a stored text would look
        // like a stored false. The assertion leaves only this lambda; the loop goes on with the
        // next key.
        ASSERT_TRUE(earlier.value(key.name()).isBool());
        EXPECT_EQ(defaults.value(key), earlier.value(key.name()).toBool());
        EXPECT_NE(defaults.value(key), key.defaultValue());
    };
    for (const SettingKey<QString> *key :
         {&RecordingSettings::inputDevice, &PermissionsSettings::contactsFolder, &PermissionsSettings::calendarFolder,
          &ExportSettings::markdownTemplate, &TranscriptionSettings::modelHubBaseURL,
          &CredentialsSettings::legacyOpenAIWhisperAPIKey, &CredentialsSettings::legacyElevenLabsScribeAPIKey,
          &CredentialsSettings::legacyDeepgramNovaAPIKey, &CredentialsSettings::legacyGroqAPIKey,
          &CredentialsSettings::legacyCustomServerAPIKey})
        expectText(*key);
    for (const SettingKey<bool> *key :
         {&RecordingSettings::mixedBackfillCompleted, &PermissionsSettings::screenRecordingEverRequested,
          &TranscriptionSettings::prewarmEnabled})
        expectFlag(*key);
}
