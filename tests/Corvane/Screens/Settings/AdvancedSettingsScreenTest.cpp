// The advanced pane: the warm-model switch is usable only while a default
// model is installed (a store that fails leaves it usable) and writes only
// its setting; the copy buttons copy exactly what is shown; the command that
// puts the program on the PATH quotes its path so a shell reads it back
// unchanged, whatever it holds; "Copied" shows until the first timer ends.
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/Screens/Settings/AdvancedSettingsViewModel.h"
#include "Models/InstalledModel.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Transcription/Prewarm/PrewarmSettings.h"
#include "Transcription/SpeechModels/StoredModelStore.h"

#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// A model index that cannot be read.
class AdvancedBrokenModelStore : public ModelStore
{
public:
    QCoro::Task<Rows> installedModels() override
    {
        throw std::runtime_error("the index is unreadable");
        // Never reached, but the co_return is what makes this function a coroutine. The error is
        // then kept in the task and thrown where the task is awaited, as a real failing read would
        // be, and not at the call itself.
        co_return Rows{};
    }
    // The remaining calls do nothing and succeed, so reading the models is the one thing that
    // fails in this store.
    QCoro::Task<std::shared_ptr<InstalledModel>> registerModel(const ModelCatalogEntry &, const QUrl &) override
    {
        co_return std::shared_ptr<InstalledModel>();
    }
    QCoro::Task<> remove(std::shared_ptr<InstalledModel>) override { co_return; }
    QCoro::Task<> setDefault(std::shared_ptr<InstalledModel>) override { co_return; }
    QCoro::Task<> reconcile() override { co_return; }
};

// The pane with everything it depends on. The model is declared last because it uses the defaults,
// the navigator and the copied list, and so it is also destroyed first. The model store is only
// referred to and has to outlive the pane.
struct AdvancedPane
{
    // Copied texts go to a list instead of the clipboard, and "Copied" lasts 60 ms so that a test
    // can wait for its end.
    explicit AdvancedPane(ModelStore &models, QString programPath = {})
        : navigator(coordinator, {})
        , model({*defaults, models, navigator, std::move(programPath), [this](const QString &text) { copied << text; },
                 60ms})
    {
    }

    TestUserDefaults defaults;
    AppCoordinator coordinator;
    ScreenNavigator navigator;
    QStringList copied;
    AdvancedSettingsViewModel model;
};

// What /bin/sh makes of `word`.
QString shellReads(const QString &word)
{
    QProcess shell;
    // The word is put into the command as it is, so the shell parses it. printf repeats %s for
    // each argument and adds nothing between them: an unquoted "/home/me/My Apps/corvane" would
    // come back as "/home/me/MyApps/corvane", so a path that was split never compares equal.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + word});
    shell.waitForFinished(5000);
    return QString::fromUtf8(shell.readAllStandardOutput());
}

} // namespace

TEST(AdvancedSettings, TheSwitchIsUsableOnlyWithADefaultModel)
{
    struct Row
    {
        const char *name;
        std::vector<bool> models; // isDefault of each installed model
        bool broken;
        bool expected;
    };
    // Having models is not enough, as the second row shows: one of them must be marked default.
    // The last row has no models at all and still expects a usable switch, because the store could
    // not answer.
    const std::vector<Row> rows{
        {"no model", {}, false, false},
        {"none marked default", {false, false}, false, false},
        {"a default model", {false, true}, false, true},
        {"a store that fails", {}, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        TempDir root;
        ModelContext &context = fixture.store().mainContext();
        for (bool isDefault : row.models)
            context.insert(InstalledModel::make(QUuid::createUuid(), QStringLiteral("base.en"), QStringLiteral("Base"),
                                                140, QDateTime::currentDateTimeUtc(), QStringLiteral("base.en"),
                                                std::nullopt, isDefault));
        context.save();
        StoredModelStore stored(context, QUrl::fromLocalFile(root.path()));
        AdvancedBrokenModelStore broken;
        // The two stores share only their base class, so one side is cast to it to give the
        // conditional a common type.
        AdvancedPane pane(row.broken ? static_cast<ModelStore &>(broken) : stored);
        EXPECT_TRUE(pane.model.defaultModelInstalled()) << "usable until the store answers";
        pane.model.checkDefaultModel();
        ASSERT_TRUE(settle(pane.model));
        EXPECT_EQ(pane.model.defaultModelInstalled(), row.expected);
        EXPECT_TRUE(pane.model.errorMessage().isEmpty()) << "a failing store shows nothing";
    }
}

TEST(AdvancedSettings, TheSwitchWritesOnlyItsSettingAndReadsNonBooleansAsOn)
{
    // The stored value is the JSON string "yes" and not a boolean, and the switch has to read it
    // as on.
    auto stored = TestUserDefaults::withStored(PrewarmSettings::storageKey, "\"yes\"");
    AppCoordinator coordinator;
    ScreenNavigator navigator(coordinator, {});
    AdvancedBrokenModelStore models;
    AdvancedSettingsViewModel pane({**stored, models, navigator, {}, {}});
    EXPECT_TRUE(pane.prewarmEnabled());
    QSignalSpy changed(&pane, &AdvancedSettingsViewModel::prewarmEnabledChanged);
    pane.setPrewarmEnabled(false);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(PrewarmSettings::read(**stored).prewarmEnabled);
    // Written out before the settings are opened again, so the check below is about what the file
    // holds and not about a value in memory.
    ASSERT_TRUE((*stored)->sync());
    EXPECT_FALSE(stored->reopened()->value(PrewarmSettings::storageKey)) << "kept for the next start";
}

TEST(AdvancedSettings, ExamplesAreCopiedExactlyAsShown)
{
    AdvancedBrokenModelStore models;
    AdvancedPane pane(models);
    const auto checker = checkListModel(*pane.model.urlExamples());
    // The loop below asks for exactly three rows, so a different count ends the test here.
    ASSERT_EQ(pane.model.urlExamples()->count(), 3);
    for (int i = 0; i < 3; ++i)
        pane.model.copy(pane.model.urlExamples()->value(i, "urlString").toString());
    pane.model.copy(pane.model.scriptingSample());
    EXPECT_EQ(pane.copied,
              (QStringList{QStringLiteral("corvane://transcribe?file=/path/to/file.m4a"),
                           QStringLiteral("corvane://search?q=action%20items"),
                           QStringLiteral("corvane://transcript/<uuid>"), pane.model.scriptingSample()}));
    // The second line of the sample must begin with four spaces and a dash, so its indentation is
    // part of what gets copied.
    EXPECT_EQ(pane.model.scriptingSample().split(QLatin1Char('\n')).at(1).left(5), QStringLiteral("    -"));
}

TEST(AdvancedSettings, ThePathInTheCommandIsReadBackUnchangedByAShell)
{
    // Between them the paths hold a space, a double quote, a command substitution, backticks and
    // single quotes. The words go to a real shell, so quoting that let the last path end its
    // quotes early would run the commands written in it.
    const QStringList paths{
        QStringLiteral("/opt/Corvane/bin/corvane"),
        QStringLiteral("/home/me/My Apps/corvane"),
        QStringLiteral("/tmp/a\"b/$(touch pwned)/`id`/corvane"),
        QStringLiteral("/tmp/it's/corvane"),
        QStringLiteral("/tmp/'; rm -rf ~; '/corvane"),
    };
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(shellReads(AdvancedSettingsViewModel::shellQuoted(path)), path);
        // Ties the command to the quoting tested above: it must contain the path in exactly that
        // form.
        EXPECT_TRUE(
            AdvancedSettingsViewModel::installCommandFor(path).contains(AdvancedSettingsViewModel::shellQuoted(path)));
    }
}

TEST(AdvancedSettings, TheCommandIsCopiedOnlyWhenTheProgramExistsAndSaysCopiedUntilTheFirstTimerEnds)
{
    AdvancedBrokenModelStore models;
    {
        AdvancedPane missing(models, QStringLiteral("/nonexistent/corvane"));
        EXPECT_FALSE(missing.model.programPresent());
        // Without a program at the given path the command shown names the usual place instead, but
        // copying does nothing and "Copied" stays off.
        EXPECT_TRUE(missing.model.installCommand().contains(QStringLiteral("'/usr/bin/corvane'")));
        missing.model.copyInstallCommand();
        EXPECT_TRUE(missing.copied.isEmpty());
        EXPECT_FALSE(missing.model.didCopy());
    }
    TempDir dir;
    // The apostrophe and the space in the folder name make the copied command depend on the
    // quoting too.
    const QString program = dir.filePath(QStringLiteral("it's here/corvane"));
    QDir().mkpath(QFileInfo(program).path());
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // An empty file counts as the program here, given that its owner may execute it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    AdvancedPane pane(models, program);
    ASSERT_TRUE(pane.model.programPresent());
    QSignalSpy feedback(&pane.model, &AdvancedSettingsViewModel::didCopyChanged);
    pane.model.copyInstallCommand();
    EXPECT_TRUE(pane.model.didCopy());
    // The second copy comes about 20 ms into the 60 ms of the first. The first timer therefore
    // ends at about 60 ms and the second at about 80 ms.
    QTest::qWait(20);
    pane.model.copyInstallCommand();
    EXPECT_EQ(pane.copied.size(), 2);
    EXPECT_EQ(pane.copied.front(), AdvancedSettingsViewModel::installCommandFor(program));
    QTRY_VERIFY_WITH_TIMEOUT(!pane.model.didCopy(), 2000);
    // Waits past the end of the second timer, so a further change caused by it would show in the
    // count below.
    QTest::qWait(80);
    EXPECT_EQ(feedback.size(), 2) << "on once, off once: the later timer changes nothing";
}
