/*
 * Follows a chosen folder from the stored bookmark to the status that the vault and Logseq stores
 * report, and back into the user defaults. The tests either write a bookmark first and build the
 * store on it afterwards, or adopt a folder and look at the status and the stored bytes. The two
 * stores use separate keys and must not disturb each other. A path that cannot be used becomes a
 * status, while a cancelled or non-local pick is thrown as an error.
 */
#include "Integrations/Destinations/DestinationsSettings.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/Destinations/FolderPickerError.h"
#include "Integrations/Destinations/LogseqFolderStore.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <unistd.h>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A directory this process cannot write, even as root (a read-only mount).
std::optional<QString> unwritableDirectory()
{
    const QString candidate = QStringLiteral("/proc/sys");
    // The mount decides whether this is writable, so access() is asked at run time; with no such
    // directory the callers leave their check out.
    if (QFileInfo(candidate).isDir() && ::access("/proc/sys", W_OK) != 0)
        return candidate;
    return std::nullopt;
}

} // namespace

TEST(FolderStore, NothingStoredIsUnconfiguredWithoutALogLine)
{
    TestUserDefaults defaults;
    LogCapture log;
    ExportFolderStore vault(*defaults);
    LogseqFolderStore logseq(*defaults);
    EXPECT_EQ(vault.vaultStatus(), VaultStatus(FolderUnconfigured{}));
    EXPECT_EQ(logseq.folderStatus(), LogseqFolderStatus(FolderUnconfigured{}));
    EXPECT_FALSE(isConfigured(vault.vaultStatus()));
    EXPECT_TRUE(log.linesContaining(QStringLiteral("FolderStore")).isEmpty());
}

// What a stored bookmark resolves to at start-up, for both stores.
TEST(FolderStore, StoredBookmarkResolvesToItsStatus)
{
    TempDir dir;
    const QString folder = dir.makeDir(QStringLiteral("My Vault"));
    const QString file = dir.writeFile(QStringLiteral("plain.txt"), "x");
    struct Case
    {
        const char *name;
        QByteArray stored;
        VaultStatus expected;
        // Empty means that the log is not checked for this case.
        QString logText;
    };
    // A path that is gone and one that names a file share the missingDirectory status and differ
    // only in the log text. The corrupt entry starts like an absolute path, but 0xFF never occurs
    // in valid UTF-8, so it has to fail at resolution.
    std::vector<Case> cases = {
        {"usable folder", folder.toUtf8(), FolderConfigured{folder, QStringLiteral("My Vault")}, {}},
        {"deleted folder", dir.filePath(QStringLiteral("gone")).toUtf8(),
         FolderUnavailable{FolderUnavailableReason::missingDirectory}, QStringLiteral("no longer exists")},
        {"regular file", file.toUtf8(), FolderUnavailable{FolderUnavailableReason::missingDirectory},
         QStringLiteral("does not point at a directory")},
        {"not a local path", QByteArray("relative/path"),
         FolderUnavailable{FolderUnavailableReason::bookmarkResolveFailed}, QStringLiteral("resolution failed")},
        {"corrupt bytes", QByteArray("/a\xff\xfe", 4),
         FolderUnavailable{FolderUnavailableReason::bookmarkResolveFailed}, QStringLiteral("resolution failed")},
    };
    if (const auto unwritable = unwritableDirectory())
        cases.push_back({"unwritable folder", unwritable->toUtf8(),
                         FolderUnavailable{FolderUnavailableReason::noReadPermission},
                         QStringLiteral("cannot be read and written")});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestUserDefaults defaults;
        defaults->setValue(DestinationsSettings::vaultFolderBookmark, c.stored);
        defaults->setValue(DestinationsSettings::logseqPagesFolderBookmark, c.stored);
        // Started before the stores are built, so that nothing they log while resolving the
        // bookmark is missed.
        LogCapture log;
        ExportFolderStore vault(*defaults);
        LogseqFolderStore logseq(*defaults);
        EXPECT_EQ(vault.vaultStatus(), c.expected);
        EXPECT_EQ(logseq.folderStatus(), c.expected);
        if (!c.logText.isEmpty()) {
            // Both stores resolve the same bytes, so one line from each makes two.
            EXPECT_EQ(log.linesContaining(c.logText).size(), 2) << log.lines().join(u'\n').toStdString();
        }
    }
}

TEST(FolderStore, BookmarkInAnOlderFormIsRewrittenUnderTheSameKey)
{
    TempDir dir;
    const QString folder = dir.makeDir(QStringLiteral("vault"));
    TestUserDefaults defaults;
    // The path ending in "vault/./" resolves to the one ending in "vault", and the stored bytes
    // must then match the cleaned path, not the one first written.
    defaults->setValue(DestinationsSettings::vaultFolderBookmark, (folder + QStringLiteral("/./")).toUtf8());
    ExportFolderStore vault(*defaults);
    EXPECT_EQ(vault.vaultStatus(), VaultStatus(FolderConfigured{folder, QStringLiteral("vault")}));
    EXPECT_EQ(defaults->value(DestinationsSettings::vaultFolderBookmark), folder.toUtf8());
}

TEST(FolderStore, PickingAdoptsTheFolderAndSurvivesARestart)
{
    TempDir dir;
    const QString folder = dir.makeDir(QStringLiteral("Notes"));
    TestUserDefaults defaults;
    ExportFolderStore vault(*defaults);
    int changed = 0;
    QObject::connect(&vault, &ExportFolderStore::vaultStatusChanged, [&] { ++changed; });

    vault.pickVault(QUrl::fromLocalFile(folder));
    const VaultStatus expected = FolderConfigured{folder, QStringLiteral("Notes")};
    EXPECT_EQ(vault.vaultStatus(), expected);
    EXPECT_EQ(changed, 1);

    // The same folder again: equal status, no notice.
    vault.persistAndAdopt(folder);
    EXPECT_EQ(changed, 1);

    auto reopened = defaults.reopened();
    // Nothing is picked on this store, so its status can come only from what the first one saved.
    ExportFolderStore later(*reopened);
    EXPECT_EQ(later.vaultStatus(), expected);
}

TEST(FolderStore, ClosingTheDialogOrPickingNothingLocalChangesNothing)
{
    TempDir dir;
    const QString folder = dir.makeDir(QStringLiteral("Notes"));
    TestUserDefaults defaults;
    LogseqFolderStore logseq(*defaults);
    // A folder is in place first, so that keeping it can be told apart from never having had one.
    logseq.persistAndAdopt(folder);
    const LogseqFolderStatus before = logseq.folderStatus();

    // No URL stands for a closed dialog, while a web address is a choice with no local path to
    // store; the error code must tell the two apart.
    const std::vector<std::pair<std::optional<QUrl>, FolderPickerErrorCode>> cases = {
        {std::nullopt, FolderPickerErrorCode::userCancelled},
        {QUrl(QStringLiteral("https://example.com/folder")), FolderPickerErrorCode::bookmarkCreationFailed},
    };
    for (const auto &[chosen, code] : cases) {
        try {
            logseq.pickPagesFolder(chosen);
            // Without this, a call that returned normally would skip the handler and its check
            // unnoticed.
            ADD_FAILURE() << "expected a picker error";
        } catch (const FolderPickerError &error) {
            EXPECT_EQ(error.code(), code);
        }
        EXPECT_EQ(logseq.folderStatus(), before);
        EXPECT_EQ(defaults->value(DestinationsSettings::logseqPagesFolderBookmark), folder.toUtf8());
    }
}

TEST(FolderStore, PickedFolderThatCannotBeUsedIsUnavailable)
{
    TempDir dir;
    const QString file = dir.writeFile(QStringLiteral("file.md"), "x");
    TestUserDefaults defaults;
    ExportFolderStore vault(*defaults);
    // Adopting does not throw for an unusable path; the reason is found in the status.
    vault.persistAndAdopt(file);
    EXPECT_EQ(vault.vaultStatus(), VaultStatus(FolderUnavailable{FolderUnavailableReason::missingDirectory}));

    const auto unwritable = unwritableDirectory();
    // Placed after the regular-file check so that part runs on every machine, and before the
    // dereference below, as GTEST_SKIP returns from the test.
    if (!unwritable)
        GTEST_SKIP() << "no unwritable directory on this machine";
    vault.persistAndAdopt(*unwritable);
    EXPECT_EQ(vault.vaultStatus(), VaultStatus(FolderUnavailable{FolderUnavailableReason::noReadPermission}));
}

TEST(FolderStore, VaultAndLogseqKeepSeparateBookmarks)
{
    TempDir dir;
    const QString a = dir.makeDir(QStringLiteral("a"));
    const QString b = dir.makeDir(QStringLiteral("b"));
    TestUserDefaults defaults;
    ExportFolderStore vault(*defaults);
    LogseqFolderStore logseq(*defaults);
    vault.persistAndAdopt(a);
    EXPECT_EQ(logseq.folderStatus(), LogseqFolderStatus(FolderUnconfigured{}));
    // Adopting a vault must not so much as create the other key.
    EXPECT_FALSE(defaults->contains(DestinationsSettings::logseqPagesFolderBookmark));
    logseq.persistAndAdopt(b);
    EXPECT_EQ(vault.vaultStatus(), VaultStatus(FolderConfigured{a, QStringLiteral("a")}));
    EXPECT_EQ(defaults->value(DestinationsSettings::vaultFolderBookmark), a.toUtf8());
}
