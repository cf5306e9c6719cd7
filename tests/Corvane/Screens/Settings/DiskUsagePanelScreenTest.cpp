// The disk usage panel over a real SQLite library and a recordings folder
// made here (real files; sizes measured with stat): the scan's three totals
// and their sum; a failed scan (the old figures stay); archiving moves only
// old recordings, a two-track recording with its sidecar, and points the
// rows at the archive; without an export folder the run names the setting;
// a failed run stays shown after the refresh; a library that cannot be saved
// gets its files back; deleting exported audio lists the files first, then
// deletes exactly those and marks the audio removed; one run at a time;
// closing the panel mid-run still updates the rows.
#include "Corvane/Screens/Settings/DiskUsageLibrary.h"
#include "Corvane/Screens/Settings/DiskUsagePanelViewModel.h"
#include "Corvane/Screens/Settings/DiskUsageSettings.h"
#include "Corvane/Screens/Settings/SettingsViewModel.h"
#include "Diagnostics/DiskUsageInspector.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Bookmark.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Recording/MixedRecordingMetadata.h"

#include "support/FileWriteBlock.h"
#include "support/LogCapture.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"
#include "support/WavWriter.h"
#include "support/Screens/ScreenFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The space a file takes on disk, as an independent reader measures it.
qint64 allocated(const QString &path)
{
    // Starts zeroed, so a failed stat gives a size of 0 along with the recorded failure.
    struct stat info
    {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    // st_blocks counts units of 512 bytes whatever the block size of the file system. With blocks
    // of 4096 bytes, a file of 9,000 bytes takes three of them: 24 units, or 12,288 bytes.
    return qint64(info.st_blocks) * 512;
}

// Sets the modification time back, by which the archive run tells old from recent. The file must
// exist already, and writing to it afterwards would make it recent again.
void age(const QString &path, int days)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-days), QFileDevice::FileModificationTime));
}

class DiskUsagePanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests compare whole messages, so the language is fixed first.
        useEnglishTexts();
        ASSERT_TRUE(QDir().mkpath(recordings()));
        ASSERT_TRUE(QDir().mkpath(vault()));
        storePath = dir.filePath(QStringLiteral("Corvane.sqlite"));
        // Built here and not with the members, because the store path has to be known first.
        container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(storePath));
        inspector = std::make_unique<DiskUsageInspector>(recordings(), dir.filePath(QStringLiteral("Models")),
                                                         dir.filePath(QStringLiteral("cache")));
        // Every test has one model file and one cache file, so these two figures are never zero
        // and a total that left one out would be noticed.
        dir.writeFile(QStringLiteral("Models/ggml-tiny.bin"), QByteArray(300'000, 'm'));
        dir.writeFile(QStringLiteral("cache/peaks/a.bin"), QByteArray(9'000, 'c'));
    }

    QString recordings() const { return dir.filePath(QStringLiteral("Corvane/recordings")); }
    QString vault() const { return dir.filePath(QStringLiteral("Vault")); }
    // Where a file ends up after archiving: under its own name in the recordings folder of the
    // export folder.
    QString archived(const QString &name) const { return vault() + QStringLiteral("/recordings/") + name; }
    ModelContext &context() { return container->mainContext(); }

    // Each call gives a new panel over the same library, inspector and settings, all owned by the
    // fixture. The tests hold their panels as locals, so the panels go first.
    std::unique_ptr<DiskUsagePanelViewModel> panel()
    {
        return std::make_unique<DiskUsagePanelViewModel>(DiskUsagePanelViewModel::Dependencies{
            *defaults, std::make_shared<DiskUsageLibrary>(*inspector, context()),
            [this]() -> std::optional<DiskUsageVaultHandle> {
                // The flag is read when the panel asks for the folder, not when it is made, so a
                // test can switch it at any time before that.
                if (!vaultChosen)
                    return std::nullopt;
                return DiskUsageVaultHandle{vault()};
            }});
    }

    // A one-second WAV in the recordings folder, last changed `days` ago.
    QString wav(const QString &name, int days)
    {
        const QString path = QDir(recordings()).filePath(name);
        EXPECT_TRUE(writeWav(path, sineTone(1.0, 16000), 16000));
        // Last, since writing the file sets its time to the present.
        age(path, days);
        return path;
    }

    // A stored recording of `audio`, with a transcript; its transcript's id.
    QUuid addRecording(const QString &title, const QString &audio, std::optional<QString> sidecar = std::nullopt)
    {
        // Both ends of the link between recording and transcript are set, and the row is saved at
        // once, so the readers below find it in the file. The id returned is the transcript's, the
        // one that exportNote() needs.
        auto recording = Recording::make();
        recording->setTitle(title);
        recording->setAudioFileURL(Bookmark::make(audio));
        // The name of a sidecar is what makes this a two-track recording. Without one the
        // recording keeps its initial source.
        if (sidecar) {
            recording->setSource(RecordingSource::mixed);
            recording->setMixedSidecarFileName(*sidecar);
        }
        auto transcript = Transcript::make();
        recording->setTranscript(transcript);
        transcript->setRecording(recording);
        context().insert(recording);
        context().save();
        return transcript->id();
    }

    // A two-track recording (sidecar and both tracks) last changed `days`
    // ago; the sidecar's file name.
    QString twoTracks(const QString &stem, int days)
    {
        MixedRecordingMetadata metadata;
        metadata.id = QUuid::createUuid();
        metadata.startedAt = QDateTime::currentDateTimeUtc().addDays(-days);
        // The names here must be those of the two files written below, because the sidecar is what
        // ties the tracks together.
        metadata.sources = {{AudioSource::microphone, stem + QStringLiteral("-mic.wav"), 0, 1},
                            {AudioSource::systemAudio, stem + QStringLiteral("-system.wav"), 0, 1}};
        const QString sidecar = metadata.write(recordings());
        wav(stem + QStringLiteral("-mic.wav"), days);
        wav(stem + QStringLiteral("-system.wav"), days);
        // The sidecar gets the age of its tracks, so that all three files are old or recent
        // together.
        age(sidecar, days);
        // Only the name, as the recording stores it. The tests join it to the recordings folder
        // when they need the path.
        return QFileInfo(sidecar).fileName();
    }

    // A note in the vault naming the transcript in its front matter.
    void exportNote(const QString &title, const QUuid &transcript)
    {
        // The id in the front matter marks the transcript as exported. A recording without such a
        // note counts as not exported, whatever its age.
        dir.writeFile(QStringLiteral("Vault/raw/2025-01-02 10-00 %1.md").arg(title),
                      QStringLiteral("---\nid: %1\ntitle: %2\n---\n\n# %2\n").arg(uuidText(transcript), title).toUtf8());
    }

    // The stored recording of `title`, as another reader of the file sees it.
    std::shared_ptr<Recording> stored(const QString &title)
    {
        // A new container for each call, so the answer comes from the file and not from objects
        // the panel has changed in memory. It replaces the one before, so a recording returned
        // here is read before the next call.
        reader = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                  ModelConfiguration::file(storePath));
        for (auto &recording : reader->mainContext().fetch<Recording>()) {
            if (recording->title() == title)
                return recording;
        }
        // No such title gives null, and most callers use the result directly, so titles must be
        // spelled as they were passed to addRecording().
        return nullptr;
    }

    // An empty path stands for a recording without audio.
    static QString audioPath(const Recording &recording)
    {
        const auto bookmark = recording.audioFileURL();
        return bookmark ? Bookmark::resolve(*bookmark).path : QString();
    }

    TempDir dir;
    QString storePath;
    std::unique_ptr<ModelContainer> container;
    // Kept as a member so that the recording returned by stored() does not outlive its container
    // while a test reads it.
    std::unique_ptr<ModelContainer> reader;
    std::unique_ptr<DiskUsageInspector> inspector;
    TestUserDefaults defaults;
    bool vaultChosen = true;
};

} // namespace

TEST_F(DiskUsagePanel, ScanShowsTheThreeFoldersAndTheirSum)
{
    const QString memo = wav(QStringLiteral("memo.wav"), 0);
    const QString sidecar = twoTracks(QStringLiteral("call"), 0);
    // The sidecar takes space as well, so the recordings figure is made of four files: the memo,
    // the two tracks and the sidecar.
    const qint64 recorded = allocated(memo) + allocated(QDir(recordings()).filePath(sidecar))
        + allocated(QDir(recordings()).filePath(QStringLiteral("call-mic.wav")))
        + allocated(QDir(recordings()).filePath(QStringLiteral("call-system.wav")));
    const qint64 models = allocated(dir.filePath(QStringLiteral("Models/ggml-tiny.bin")));
    const qint64 caches = allocated(dir.filePath(QStringLiteral("cache/peaks/a.bin")));

    auto model = panel();
    EXPECT_FALSE(model->hasReport());
    model->refresh();
    // The flag is on as soon as refresh() returns, before the scan has given any figures.
    EXPECT_TRUE(model->isRefreshing());
    ASSERT_TRUE(settle(*model));

    EXPECT_FALSE(model->isRefreshing());
    ASSERT_TRUE(model->hasReport());
    EXPECT_EQ(model->report()->recordings, recorded);
    EXPECT_EQ(model->report()->models, models);
    EXPECT_EQ(model->report()->caches, caches);
    EXPECT_EQ(model->recordingsText(), byteCountText(recorded));
    EXPECT_EQ(model->modelsText(), byteCountText(models));
    EXPECT_EQ(model->cachesText(), byteCountText(caches));
    // The total is formatted from the sum of the bytes. Adding up the three rounded texts could
    // give a different number.
    EXPECT_EQ(model->totalText(), byteCountText(recorded + models + caches));
    EXPECT_TRUE(model->lastError().isEmpty());
}

TEST_F(DiskUsagePanel, AFailedScanShowsItsErrorAndKeepsTheFiguresItHad)
{
    wav(QStringLiteral("memo.wav"), 0);
    auto model = panel();
    model->refresh();
    ASSERT_TRUE(settle(*model));
    ASSERT_TRUE(model->hasReport());
    // Kept as text, since the figures shown are what must survive the failed scan.
    const QString figures = model->recordingsText();

    // The recordings folder turns into a file: the walk cannot read it.
    ASSERT_TRUE(QDir(recordings()).removeRecursively());
    dir.writeFile(QStringLiteral("Corvane/recordings"), "not a folder");
    LogCapture log;
    model->refresh();
    ASSERT_TRUE(settle(*model));
    EXPECT_TRUE(model->hasReport());
    EXPECT_EQ(model->recordingsText(), figures);
    // The message names the folder that could not be read, so the user knows which one it was.
    EXPECT_TRUE(model->lastError().contains(recordings())) << model->lastError().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("inspect() failed: ")));

    // A fresh panel has no figures to keep: only the error.
    auto fresh = panel();
    fresh->refresh();
    ASSERT_TRUE(settle(*fresh));
    EXPECT_FALSE(fresh->hasReport());
    EXPECT_FALSE(fresh->lastError().isEmpty());
}

TEST_F(DiskUsagePanel, ArchiveMovesOldRecordingsWithTheirSidecarAndPointsTheRowsThere)
{
    // With a limit of 90 days, the files aged 200 and 120 days move and the one aged 10 days
    // stays.
    const QString old = wav(QStringLiteral("old.wav"), 200);
    const QString recent = wav(QStringLiteral("recent.wav"), 10);
    const QString sidecar = twoTracks(QStringLiteral("call"), 120);
    addRecording(QStringLiteral("Old memo"), old);
    addRecording(QStringLiteral("Recent memo"), recent);
    // A two-track recording points at its microphone track. The system track is reached only
    // through the sidecar.
    addRecording(QStringLiteral("Old call"), QDir(recordings()).filePath(QStringLiteral("call-mic.wav")), sidecar);
    const qint64 oldBytes = allocated(old);

    auto model = panel();
    model->runArchivePolicy(90);
    EXPECT_TRUE(model->isRunning());
    ASSERT_TRUE(settle(*model));

    EXPECT_FALSE(model->isRunning());
    EXPECT_FALSE(model->runFailed());
    EXPECT_EQ(model->runPolicy(), QStringLiteral("archive"));
    ASSERT_TRUE(model->lastCleanupResult());
    // One file for the memo and three for the call: the sidecar and both tracks.
    EXPECT_EQ(model->lastCleanupResult()->filesAffected, 4);
    EXPECT_TRUE(model->runMessage().contains(QStringLiteral("4"))) << model->runMessage().toStdString();
    for (const QString &name : {QStringLiteral("old.wav"), sidecar, QStringLiteral("call-mic.wav"),
                                QStringLiteral("call-system.wav")}) {
        EXPECT_TRUE(QFileInfo::exists(archived(name))) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(recordings()).filePath(name))) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(recent));

    EXPECT_EQ(audioPath(*stored(QStringLiteral("Old memo"))), archived(QStringLiteral("old.wav")));
    // The row must follow its own track into the archive. The sidecar is stored by name alone and
    // is not checked here.
    EXPECT_EQ(audioPath(*stored(QStringLiteral("Old call"))), archived(QStringLiteral("call-mic.wav")));
    EXPECT_EQ(audioPath(*stored(QStringLiteral("Recent memo"))), recent);
    // The refresh after the run counts what is left.
    ASSERT_TRUE(model->hasReport());
    // The run ends with a scan of its own, so the figure has already dropped to the one file left,
    // without a refresh() from the test.
    EXPECT_EQ(model->report()->recordings, allocated(recent));
    EXPECT_GT(oldBytes, 0);
}

TEST_F(DiskUsagePanel, ArchiveWithoutAnExportFolderNamesTheSettingAndTouchesNothing)
{
    const QString old = wav(QStringLiteral("old.wav"), 200);
    addRecording(QStringLiteral("Old memo"), old);
    // Set before the run, which is when the panel asks for the folder.
    vaultChosen = false;

    LogCapture log;
    auto model = panel();
    model->runArchivePolicy(90);
    ASSERT_TRUE(settle(*model));

    EXPECT_TRUE(model->runFailed());
    EXPECT_EQ(model->runMessage(),
              QStringLiteral("Configure an export folder in Settings \u2192 Export to use this policy."));
    // A folder that was not chosen is shown as a failed run but not logged as one: the message
    // tells the user what to set.
    EXPECT_FALSE(log.contains(QStringLiteral("Archive policy failed")));
    EXPECT_TRUE(model->hasReport()) << "the run still ends with a scan";
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_EQ(audioPath(*stored(QStringLiteral("Old memo"))), old);
}

TEST_F(DiskUsagePanel, AFailedRunStaysShownAfterTheScanThatFollows)
{
    const QString old = wav(QStringLiteral("old.wav"), 200);
    addRecording(QStringLiteral("Old memo"), old);
    // The archive folder cannot be made: a file holds its place.
    ASSERT_TRUE(QDir(vault()).removeRecursively());
    // A folder was chosen, unlike in the test before, so this is a real failure: it carries the
    // step that failed and is written to the log.
    dir.writeFile(QStringLiteral("Vault"), "a file, not a folder");

    LogCapture log;
    auto model = panel();
    model->runArchivePolicy(90);
    ASSERT_TRUE(settle(*model));

    EXPECT_TRUE(model->runFailed());
    EXPECT_TRUE(model->runMessage().contains(QStringLiteral("create archive dir"))) << model->runMessage().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Archive policy failed: ")));
    EXPECT_TRUE(model->hasReport());
    // The outcome of the run and the error of the scan are kept apart. If they shared one place,
    // the successful scan that follows would wipe the failure from view.
    EXPECT_TRUE(model->lastError().isEmpty()) << "the scan after it succeeded";
    EXPECT_TRUE(QFileInfo::exists(old));

    // Only the next run replaces the outcome.
    model->refresh();
    ASSERT_TRUE(settle(*model));
    EXPECT_TRUE(model->runFailed());
}

TEST_F(DiskUsagePanel, ArchiveThatCannotSaveTheLibraryPutsTheFilesBack)
{
    const QString old = wav(QStringLiteral("old.wav"), 200);
    addRecording(QStringLiteral("Old memo"), old);

    auto model = panel();
    {
        // Only the library is blocked, not the folders, so the files can be moved and the save
        // after that is what fails. The moves then have to be undone, or the row would point to a
        // file that is no longer there.
        StoreWriteBlock fullDisk(storePath);
        model->runArchivePolicy(90);
        ASSERT_TRUE(settle(*model));
    }
    EXPECT_TRUE(model->runFailed());
    EXPECT_TRUE(model->runMessage().contains(QStringLiteral("update the library"))) << model->runMessage().toStdString();
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_FALSE(QFileInfo::exists(archived(QStringLiteral("old.wav"))));
    // Read from the file: the row still names the old place, where the file is again.
    EXPECT_EQ(audioPath(*stored(QStringLiteral("Old memo"))), old);
}

TEST_F(DiskUsagePanel, DeleteListsTheExportedAudioThenDeletesExactlyThatAndMarksItRemoved)
{
    const QString exported = wav(QStringLiteral("exported.wav"), 3);
    // As recent as the exported files, so age cannot be what spares it. The missing note is the
    // only difference.
    const QString kept = wav(QStringLiteral("kept.wav"), 3);
    const QString sidecar = twoTracks(QStringLiteral("call"), 3);
    exportNote(QStringLiteral("Exported memo"), addRecording(QStringLiteral("Exported memo"), exported));
    addRecording(QStringLiteral("Kept memo"), kept);
    exportNote(QStringLiteral("Exported call"),
               addRecording(QStringLiteral("Exported call"), QDir(recordings()).filePath(QStringLiteral("call-mic.wav")),
                            sidecar));
    const qint64 bytes = allocated(exported);

    auto model = panel();
    // Connected before the listing starts, so its one signal cannot be missed.
    QSignalSpy listed(model.get(), &DiskUsagePanelViewModel::deletionListed);
    model->prepareDeleteExported();
    ASSERT_TRUE(settle(*model));
    ASSERT_EQ(listed.count(), 1);
    auto tester = checkListModel(*model->deletionFiles());
    QStringList paths;
    // The role is looked up by name, as a QML view does, so renaming it would leave these paths
    // empty.
    for (int row = 0; row < model->deletionFiles()->rowCount(); ++row)
        paths << model->deletionFiles()->index(row).data(model->deletionFiles()->roleNames().key("path")).toString();
    const QString mic = QDir(recordings()).filePath(QStringLiteral("call-mic.wav"));
    const QString system = QDir(recordings()).filePath(QStringLiteral("call-system.wav"));
    // The order is checked too: the memo first, then the call's microphone track, its sidecar and
    // its system track. One note for the call therefore takes in all three of its files.
    EXPECT_EQ(paths, (QStringList{exported, mic, QDir(recordings()).filePath(sidecar), system}));
    EXPECT_TRUE(QFileInfo::exists(exported)) << "listing deletes nothing";

    // Follows the listing, and must delete the same files that were shown there.
    model->runDeleteExportedPolicy();
    ASSERT_TRUE(settle(*model));
    EXPECT_FALSE(model->runFailed()) << model->runMessage().toStdString();
    EXPECT_EQ(model->lastCleanupResult()->filesAffected, 4);
    // Only a lower bound, since the three files of the call add their own space to that of the
    // memo.
    EXPECT_GE(model->lastCleanupResult()->bytesReclaimed, bytes);
    for (const QString &path : paths)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(kept));

    EXPECT_FALSE(stored(QStringLiteral("Exported memo"))->audioFileURL());
    const auto call = stored(QStringLiteral("Exported call"));
    EXPECT_FALSE(call->audioFileURL());
    // The name of the sidecar goes together with the audio, since that file has been deleted as
    // well.
    EXPECT_FALSE(call->mixedSidecarFileName());
    EXPECT_EQ(audioPath(*stored(QStringLiteral("Kept memo"))), kept);
}

TEST_F(DiskUsagePanel, DeleteWithNothingExportedSucceedsWithZeroFiles)
{
    const QString kept = wav(QStringLiteral("kept.wav"), 3);
    addRecording(QStringLiteral("Kept memo"), kept);

    LogCapture log;
    auto model = panel();
    model->prepareDeleteExported();
    ASSERT_TRUE(settle(*model));
    // An empty list is a valid answer, and the run after it is not refused.
    EXPECT_EQ(model->deletionFiles()->rowCount(), 0);
    model->runDeleteExportedPolicy();
    ASSERT_TRUE(settle(*model));
    EXPECT_FALSE(model->runFailed());
    // There is a result, and it says 0. A run that did nothing is different from no run at all.
    EXPECT_EQ(model->lastCleanupResult()->filesAffected, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Delete-exported policy: deleted 0 files")));
    EXPECT_TRUE(QFileInfo::exists(kept));
}

TEST_F(DiskUsagePanel, OneRunAtATime)
{
    const QString old = wav(QStringLiteral("old.wav"), 200);
    addRecording(QStringLiteral("Old memo"), old);

    auto model = panel();
    model->runArchivePolicy(90);
    ASSERT_TRUE(model->isRunning());
    // Three requests while the first run is busy: a listing, a deletion and another archive run
    // with a different limit. None of them may start, nor wait its turn.
    model->prepareDeleteExported();
    model->runDeleteExportedPolicy();
    model->runArchivePolicy(30);
    EXPECT_EQ(model->runPolicy(), QStringLiteral("archive"));
    ASSERT_TRUE(settle(*model));
    // The file was moved by the first run alone, and what that run reports is not overwritten.
    EXPECT_EQ(model->lastCleanupResult()->filesAffected, 1);
    EXPECT_EQ(model->deletionFiles()->rowCount(), 0) << "the listing asked for during the run never started";
}

TEST_F(DiskUsagePanel, ClosingThePanelDuringARunStillUpdatesTheRows)
{
    const QString old = wav(QStringLiteral("old.wav"), 200);
    addRecording(QStringLiteral("Old memo"), old);

    // The panel is destroyed after the run has begun. The files may have moved by then, so the
    // rows still have to follow them, or they would point to places that are empty.
    destroyDuringWork<DiskUsagePanelViewModel>(
        panel(), [](DiskUsagePanelViewModel &model) { model.runArchivePolicy(90); },
        [this] {
            // Waits for the file and the row together, because the row is saved after the move: a
            // file that is already in the archive does not mean that the library knows it. The
            // work runs on while qWaitFor handles events.
            ASSERT_TRUE(QTest::qWaitFor([this] {
                return QFileInfo::exists(archived(QStringLiteral("old.wav")))
                    && audioPath(*stored(QStringLiteral("Old memo"))) == archived(QStringLiteral("old.wav"));
            }));
        });
    EXPECT_FALSE(QFileInfo::exists(old));
}

// A change the settings file cannot keep is never shown as made: the switch
// and the day count go back to the stored values, the window says the change
// was not saved, and the next change that is written clears that.
TEST_F(DiskUsagePanel, AChangeTheFileCannotKeepIsShownAsNotSavedAndGoesBack)
{
    // The error is shown by the window and not by the pane, so this test needs a real settings
    // window with the panel as its only pane.
    SettingsViewModel window(*defaults,
                             {{QStringLiteral("settings.diskUsage"), QStringLiteral("Disk usage"),
                               QStringLiteral("internaldrive"), QStringLiteral("qrc:/pane.qml"),
                               [this]() -> std::unique_ptr<ViewModel> { return panel(); }}},
                             {});
    // The window owns the pane it made, so this pointer must not be used after the window is gone.
    auto *pane = qobject_cast<DiskUsagePanelViewModel *>(window.paneViewModel());
    ASSERT_NE(pane, nullptr);
    QSignalSpy switchShown(pane, &DiskUsagePanelViewModel::archivePolicyEnabledChanged);
    QSignalSpy daysShown(pane, &DiskUsagePanelViewModel::archiveDaysThresholdChanged);
    {
        // Both changes are made while no file can be written. The block ends before the checks,
        // and the later change must be able to succeed.
        FileWriteBlock fullDisk;
        pane->setArchivePolicyEnabled(true);
        pane->setArchiveDaysThreshold(120);
    }
    // Off and 90 are the defaults, which is what the settings file still stands for.
    EXPECT_FALSE(pane->archivePolicyEnabled());
    EXPECT_EQ(pane->archiveDaysThreshold(), 90);
    // The controls are told to read again, and read the kept values.
    EXPECT_EQ(switchShown.size(), 1);
    EXPECT_EQ(daysShown.size(), 1);
    EXPECT_TRUE(window.saveError().contains(QStringLiteral("could not be saved"))) << window.saveError().toStdString();
    // Opened again from the file, so a value that lingered only in memory would not pass for a
    // stored one.
    EXPECT_FALSE(defaults.reopened()->value(DiskUsageSettings::archivePolicyEnabled));

    pane->setArchivePolicyEnabled(true);
    EXPECT_TRUE(window.saveError().isEmpty());
    EXPECT_TRUE(defaults.reopened()->value(DiskUsageSettings::archivePolicyEnabled));
}

TEST_F(DiskUsagePanel, TheDayCountStaysWithinItsRange)
{
    auto model = panel();
    EXPECT_EQ(model->archiveDaysThreshold(), 90);
    EXPECT_FALSE(model->archivePolicyEnabled());
    EXPECT_FALSE(model->deleteExportedEnabled());
    const struct
    {
        // The range is 30 to 365 days and both ends belong to it. 10 and -5 become 30, 400 becomes
        // 365, and 365 itself stays.
        int asked;
        int kept;
    } cases[] = {{60, 60}, {120, 120}, {10, 30}, {400, 365}, {365, 365}, {-5, 30}};
    for (const auto &[asked, kept] : cases) {
        model->setArchiveDaysThreshold(asked);
        EXPECT_EQ(model->archiveDaysThreshold(), kept) << asked;
        // The value within the range is what gets stored, not the one asked for, so the settings
        // never hold 400.
        EXPECT_EQ(defaults->value(DiskUsageSettings::archiveDaysThreshold), kept) << asked;
    }
    QSignalSpy switched(model.get(), &DiskUsagePanelViewModel::archivePolicyEnabledChanged);
    model->setArchivePolicyEnabled(true);
    EXPECT_TRUE(defaults->value(DiskUsageSettings::archivePolicyEnabled));
    EXPECT_EQ(switched.count(), 1);
}
