// A model the background prefetch has just installed is loaded ahead of use
// through the post-install prewarm, which logs its outcome; the switch is
// read when the install ends, and a coordinator gone by then loads nothing.
#include "Platform/Hardware/ChipFamily.h"
#include "Platform/Hardware/Hardware.h"
#include "Platform/UserDefaults.h"
#include "Transcription/OnDevice/OnDeviceTestSupport.h"
#include "Transcription/Prewarm/PostInstallPrewarm.h"
#include "Transcription/Prewarm/PrewarmSettings.h"
#include "Transcription/Prewarm/WhisperPrewarmCoordinator.h"
#include "Transcription/SpeechModels/FakeModelCatalog.h"
#include "Transcription/SpeechModels/FakeModelDownloader.h"
#include "Transcription/SpeechModels/FakeModelStore.h"
#include "Transcription/SpeechModels/LiveCaptionsSettings.h"
#include "Transcription/SpeechModels/StreamingModelPrefetcher.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QDir>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString outcomeLine = QStringLiteral("LocalWhisper post-install prewarm outcome: ");

class PostInstallPrewarmTest : public OnDeviceEngineTest
{
protected:
    void TearDown() override
    {
        if (!fakeModels.isEmpty())
            QDir(fakeModels).removeRecursively();
        OnDeviceEngineTest::TearDown();
    }

    // Where the fake downloader says it installed `variant`, holding a real
    // (random-weight) model so that the prewarm has something to load.
    void placeDownloadedModel(const QString &variant)
    {
        fakeModels = QDir::temp().filePath(QStringLiteral("fake-models"));
        QDir(fakeModels).removeRecursively();
        ASSERT_FALSE(makeWhisperTestModelFolder(fakeModels, variant).isEmpty());
    }

    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    QString fakeModels;
};

} // namespace

TEST_F(PostInstallPrewarmTest, TheModelThePrefetchInstallsIsLoadedAheadOfUse)
{
    if (!Hardware::isCapableHost())
        GTEST_SKIP() << "this processor does not run the on-device engine";
    const QString variant = LiveCaptionsSettings::resolvedStreamingVariant(ChipFamily::capable, defaults);
    placeDownloadedModel(variant);
    LogCapture logs;
    auto coordinator = std::make_shared<WhisperPrewarmCoordinator>();
    FakeModelStore store;
    FakeModelCatalog catalog;
    FakeModelDownloader downloader{50ms};
    StreamingModelPrefetcher prefetcher({store, downloader, catalog, defaults, nullptr, true, ChipFamily::capable,
                                         PostInstallPrewarm::action(coordinator, defaults)});
    prefetcher.start();
    ASSERT_TRUE(waitUntil([&] { return !logs.linesContaining(outcomeLine).isEmpty(); }, 60s))
        << logs.lines().join(u'\n').toStdString();
    EXPECT_EQ(prefetcher.state().kind, StreamingModelPrefetchState::Kind::completed);
    EXPECT_EQ(logs.linesContaining(outcomeLine + QStringLiteral("success")).size(), 1)
        << logs.linesContaining(outcomeLine).join(u'\n').toStdString();
    EXPECT_TRUE(coordinator->prewarmedKit(QUrl::fromLocalFile(QDir(fakeModels).filePath(variant))));
}

TEST_F(PostInstallPrewarmTest, TheSwitchAndTheCoordinatorAreReadWhenTheInstallEnds)
{
    LogCapture logs;
    auto coordinator = std::make_shared<WhisperPrewarmCoordinator>();
    const auto prewarm = PostInstallPrewarm::action(coordinator, defaults);
    const PrewarmModelHandle handle{QUrl::fromLocalFile(folder), QStringLiteral("tiny.en")};

    defaults.setValue(PrewarmSettings::storageKey, false);
    prewarm(handle);
    ASSERT_TRUE(waitUntil([&] { return !logs.linesContaining(outcomeLine).isEmpty(); }, 10s));
    EXPECT_TRUE(logs.contains(outcomeLine + QStringLiteral("skippedDueTo(userDisabled)")))
        << logs.linesContaining(outcomeLine).join(u'\n').toStdString();
    EXPECT_FALSE(coordinator->isPrewarmed());

    // Gone before the install ends: nothing is loaded or logged (the action
    // finds that out before it waits for anything).
    defaults.setValue(PrewarmSettings::storageKey, true);
    coordinator.reset();
    prewarm(handle);
    EXPECT_EQ(logs.linesContaining(outcomeLine).size(), 1);
}
