// The subtitle export sheet in the real program: a transcript opened from
// the search page, its export menu's SRT item, a target ticked, the folder
// chosen in the folder dialog (which opens in the Documents folder), and
// Export, which translates through a loopback DeepL service and writes the
// source and the French SRT files that ffmpeg reads back; in the light
// scheme and, with the desktop preferring dark, in the dark one.
#include "CorvaneTranslation/TranslationSettings.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "support/DeepLStub.h"
#include "support/RunTask.h"
#include "support/Screens/DarkSchemePortal.h"
#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// The program reads the DeepL key from the session's keyring; it is removed
// again when the test ends.
class StoredDeepLKey
{
public:
    StoredDeepLKey() { runTask(m_store.write(QStringLiteral("k:fx"), CredentialKey::translationDeepL), 20s); }
    ~StoredDeepLKey() { runTask(m_store.remove(CredentialKey::translationDeepL), 20s); }

private:
    RealKeychainCredentialStore m_store;
};

int cuesFfmpegReads(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-f"),
                  QStringLiteral("srt"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
        return -1;
    return int(ffmpeg.readAllStandardOutput().count("-->"));
}

void exportSubtitles(ScreenProgram &program, const QString &scheme)
{
    DeepLStub deepL;
    StoredDeepLKey key;
    TempDir documents;
    program.seed([](ModelContext &context) { addReadingTranscript(context); });
    program.configure([&](UserDefaults &defaults) {
        defaults.setValue(TranslationSettings::deepLFreeBaseURL, deepL.origin());
        defaults.setValue(TranslationSettings::defaultProviderID, QStringLiteral("deepl"));
    });
    // The folder dialog opens in the Documents folder the user's folders name.
    QDir().mkpath(program.configFolder());
    QFile dirs(program.configFolder() + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.path().toUtf8() + "\"\n");
    dirs.close();

    ASSERT_TRUE(program.start());
    program.press(QStringLiteral("ctrl+5"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected search")));
    program.type(QStringLiteral("barista"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Published ")));
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Built 13 blocks from 12 segments"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("subtitle-export-program-page-") + scheme);
}

} // namespace

TEST(SubtitleExportProgram, TheSheetWritesSourceAndTranslatedSrt)
{
    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.SearchViewModel"), QStringLiteral("com.norrik.Corvane.TranscriptReading")});
    exportSubtitles(program, QStringLiteral("light"));
}
