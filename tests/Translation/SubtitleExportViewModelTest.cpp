/*
 * Drives subtitle exports from a stored transcript to files on disk, with a loopback DeepL service
 * or a demo provider doing the translating. The fixture stores the transcript, builds the view
 * model around a context, a router and an exporter registry, and collects reported failures. A
 * test then picks targets, runs the export to its end and checks messages, files, stored copies
 * and requests. The source file is written first, then the targets in the provider's order, so a
 * failure midway leaves earlier files and copies in place.
 */
#include "Translation/DeepLTranslationProvider.h"
#include "Translation/FakeTranslationProvider.h"
#include "Corvane/Screens/Transcript/SubtitleExportViewModel.h"
#include "Translation/TranslationProviderRouter.h"
#include "Translation/TranslationSettings.h"
#include "Translation/DeepLLoopback.h"
#include "Export/ExporterRegistry.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// One failure as the view model reports it. The defaulted comparison lets a test compare the whole
// list at once, so a missing or extra report fails too. Members are filled by position, so their
// order must match the braces in the tests.
struct Report
{
    ErrorDomain domain;
    ErrorKind kind;
    bool retryable;
    bool operator==(const Report &) const = default;
};

// The file as ffmpeg reads it, written back out as SubRip: the cue count and
// the text, or nothing when ffmpeg refuses the file.
std::optional<QByteArray> remuxed(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-f"),
                  QStringLiteral("srt"), QStringLiteral("-")});
    // waitForFinished is also false when ffmpeg cannot start or runs past 30 seconds, so the tests
    // need it on the search path. ADD_FAILURE does not stop the test, hence the empty optional for
    // the caller to check.
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg refused " << path.toStdString() << ": " << ffmpeg.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return ffmpeg.readAllStandardOutput();
}

int cueCount(const QByteArray &srt)
{
    // A SubRip cue has one arrow in its time line, so arrows equal cues as long as no cue text
    // contains one.
    return int(srt.count("-->"));
}

// googletest builds a new fixture for each test, so copies, requests and reports do not carry
// over. Within one test they add up.
class SubtitleExportFixture : public ::testing::Test
{
protected:
    SubtitleExportFixture()
    {
        defaults->setValue(TranslationSettings::defaultProviderID, QStringLiteral("deepl"));
        deepL.serve(*defaults, router);
    }

    // A German transcript of `count` segments 1 s long, 2 s apart, starting at
    // 1.0 s, 12.5 s into its recording; segment 3 is ignored.
    std::shared_ptr<Transcript> storeTranscript(int count, const QString &title = QStringLiteral("Q3: plan/notes"),
                                                const QString &language = QStringLiteral("de"))
    {
        auto recording = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 600, std::nullopt,
                                         RecordingSource::microphone, title);
        std::vector<std::shared_ptr<Segment>> segments;
        // Segment i runs from 1 + 2i to 2 + 2i seconds, so segment 3 lasts from 7.0 to 8.0. With a
        // count of 3 or less none is ignored; with 120, 119 are left to translate.
        for (int i = 0; i < count; ++i) {
            segments.push_back(Segment::make(QUuid::createUuid(), 1.0 + 2 * i, 2.0 + 2 * i,
                                             i == 3 ? QStringLiteral("geheim") : QStringLiteral("Satz %1").arg(i),
                                             false, false, i == 3));
        }
        auto transcript = Transcript::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), language,
                                           QStringLiteral("tiny"), TranscriptStatus::complete);
        transcript->setStartTimestampOffset(12.5);
        transcript->setRecording(recording);
        transcript->setSegments(segments);
        context.insert(recording);
        context.insert(transcript);
        context.save();
        // The transcript reaches its recording only while someone holds it.
        recordings.push_back(recording);
        return transcript;
    }

    // The callback captures the fixture, so the model must not outlive it. The router is a
    // parameter so that a test can swap the provider.
    std::unique_ptr<SubtitleExportViewModel> viewModel(const std::shared_ptr<Transcript> &transcript,
                                                       TranslationProviderRouter &using_)
    {
        auto model = std::make_unique<SubtitleExportViewModel>(
            transcript, context, using_, registry, [this](ErrorDomain domain, ErrorKind kind, bool retryable) {
                reports.append({domain, kind, retryable});
            });
        model->setDestination(dir.path());
        return model;
    }
    std::unique_ptr<SubtitleExportViewModel> viewModel(const std::shared_ptr<Transcript> &transcript)
    {
        return viewModel(transcript, router);
    }

    // Declaration order matters: the container opens a file in storeDir, the context refers to the
    // container, and the router takes the defaults and deepL's keychain. Destruction runs
    // backwards, so the recordings go first and the folders last.
    TempDir dir;
    TempDir storeDir;
    std::unique_ptr<ModelContainer> container = std::make_unique<ModelContainer>(
        ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
        ModelConfiguration::file(storeDir.filePath(QStringLiteral("store.sqlite"))));
    ModelContext context{*container};
    TestUserDefaults defaults;
    DeepLLoopback deepL;
    TranslationProviderRouter router{*defaults, deepL.keychain, nullptr};
    ExporterRegistry registry{ExporterRegistry::defaultFileExporters()};
    QList<Report> reports;
    std::vector<std::shared_ptr<Recording>> recordings;
};

} // namespace

TEST_F(SubtitleExportFixture, WritesTheSourceAndEachTargetAsFilesThatFfmpegReads)
{
    // Both passes share the folder, the store and the service. The extension keeps their files
    // apart, and a new transcript id keeps the second pass from finding the first one's copies.
    for (const ExportFormat format : {ExportFormat::srt, ExportFormat::vtt}) {
        SCOPED_TRACE(rawValue(format).toStdString());
        const QString ext = rawValue(format);
        auto transcript = storeTranscript(120);
        auto model = viewModel(transcript);
        model->setFormat(format);
        model->toggleTarget(QStringLiteral("fr"));
        model->toggleTarget(QStringLiteral("en-US"));
        const int requestsBefore = int(deepL.translateRequests().size());
        runTask(model->exportSubtitles());

        EXPECT_EQ(model->lastError(), QString());
        EXPECT_EQ(model->statusText(), QStringLiteral("Done — wrote 3 files"));
        // The offered order (English before French in the provider's list), not the selection's.
        const QStringList expected = {dir.filePath(QStringLiteral("Q3- plan-notes.de.") + ext),
                                      dir.filePath(QStringLiteral("Q3- plan-notes.en-US.") + ext),
                                      dir.filePath(QStringLiteral("Q3- plan-notes.fr.") + ext)};
        EXPECT_EQ(model->lastWrittenFiles(), expected);
        // 119 texts (the ignored one is never sent) → 50 + 50 + 19, per target.
        EXPECT_EQ(int(deepL.translateRequests().size()) - requestsBefore, 6);
        for (const auto &request : deepL.translateRequests())
            EXPECT_FALSE(request.body.contains("geheim"));

        for (const QString &file : expected) {
            const auto srt = remuxed(file);
            ASSERT_TRUE(srt);
            EXPECT_EQ(cueCount(*srt), 119) << file.toStdString();
            // ffmpeg writes SubRip times for WebVTT input too, so one string serves both formats:
            // 1.0 s plus the offset of 12.5 s is 13.5 s.
            EXPECT_TRUE(srt->contains("00:00:13,500 --> 00:00:14,500")) << "times carry the transcript's offset";
            EXPECT_FALSE(srt->contains("geheim"));
        }
        // The loopback puts the target code before the source text, which shows whose translation
        // landed in which file. Segment 119 belongs to the last batch of 19, so the batches were
        // joined to the end.
        EXPECT_TRUE(remuxed(expected[2])->contains("FR: Satz 0"));
        EXPECT_TRUE(remuxed(expected[1])->contains("EN-US: Satz 119"));

        const auto sibling = Transcript::translatedCopy(context, transcript->id(), QStringLiteral("fr"));
        ASSERT_NE(sibling, nullptr);
        // The model tag carries DeepL's upper-case code, the language field the app's own. The
        // copy keeps the ignored segment, hence 120 segments in the store against 119 cues in the
        // file.
        EXPECT_EQ(sibling->modelName(), QStringLiteral("deepl:FR"));
        EXPECT_EQ(sibling->language(), QStringLiteral("fr"));
        EXPECT_EQ(sibling->status(), TranscriptStatus::complete);
        const auto siblingSegments = sibling->segments();
        EXPECT_EQ(siblingSegments.size(), 120u);
        EXPECT_EQ(
            std::count_if(siblingSegments.begin(), siblingSegments.end(), [](const auto &s) { return s->isIgnored(); }),
            1);

        // A second run reuses the stored copies: no request, the same files.
        const QByteArray frenchBefore = dir.readFile(QFileInfo(expected[2]).fileName());
        const int requestsAfter = deepL.server.requestCount();
        // A fresh view model knows nothing of the first run, so whatever it reuses must come from
        // the store.
        auto again = viewModel(transcript);
        again->setFormat(format);
        again->setSelectedTargets({QStringLiteral("fr"), QStringLiteral("en-US")});
        runTask(again->exportSubtitles());
        EXPECT_EQ(again->lastWrittenFiles(), expected);
        EXPECT_EQ(deepL.server.requestCount(), requestsAfter);
        EXPECT_EQ(dir.readFile(QFileInfo(expected[2]).fileName()), frenchBefore);
        EXPECT_TRUE(reports.isEmpty());
    }
}

TEST_F(SubtitleExportFixture, AShortAnswerStoresNothingAndWritesNoTargetFile)
{
    auto transcript = storeTranscript(60);
    // Of 60 segments 59 are sent, so the first batch holds 50 texts, and one answer too few gives
    // the 49 in the message. A short batch discards the whole target.
    deepL.answerCountDelta = -1;
    auto model = viewModel(transcript);
    model->toggleTarget(QStringLiteral("fr"));
    runTask(model->exportSubtitles());

    EXPECT_EQ(model->lastError(),
              QStringLiteral("Translation provider unavailable: DeepL returned 49 translations for 50 texts."));
    EXPECT_EQ(model->statusText(), QStringLiteral("Translating German → French…"));
    // This list is filled by a complete run, so it stays empty although the German file, written
    // before any translation, exists. The status likewise stays at the step that failed.
    EXPECT_TRUE(model->lastWrittenFiles().isEmpty());
    EXPECT_FALSE(model->isExporting());
    EXPECT_TRUE(Transcript::translatedCopies(context, transcript->id()).empty());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("Q3- plan-notes.de.srt"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Q3- plan-notes.fr.srt"))));
    EXPECT_EQ(reports, QList<Report>({{ErrorDomain::network, ErrorKind::networkServerError, true}}));
}

TEST_F(SubtitleExportFixture, AFailureAtTheSecondTargetKeepsWhatWasDoneBefore)
{
    auto transcript = storeTranscript(5);
    // English comes first in the provider's order although French is selected first, so French
    // fails after the English target has been translated, stored and written.
    deepL.failingTarget = "FR";
    auto model = viewModel(transcript);
    model->setSelectedTargets({QStringLiteral("fr"), QStringLiteral("en-GB")});
    runTask(model->exportSubtitles());

    EXPECT_EQ(model->lastError(), QStringLiteral("Translation provider unavailable: DeepL HTTP 456"));
    EXPECT_EQ(model->statusText(), QStringLiteral("Translating German → French…"));
    EXPECT_TRUE(model->lastWrittenFiles().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("Q3- plan-notes.en-GB.srt"))));
    EXPECT_NE(Transcript::translatedCopy(context, transcript->id(), QStringLiteral("en-GB")), nullptr);
    EXPECT_EQ(Transcript::translatedCopy(context, transcript->id(), QStringLiteral("fr")), nullptr);
}

TEST_F(SubtitleExportFixture, WriteFailuresNameTheirFile)
{
    auto transcript = storeTranscript(3);
    auto model = viewModel(transcript);
    model->toggleTarget(QStringLiteral("fr"));
    // The export does not create a missing folder, so it already fails at the source file, before
    // any target. That is reported as not retryable, unlike the provider failure above.
    model->setDestination(dir.filePath(QStringLiteral("missing/folder")));
    runTask(model->exportSubtitles());
    EXPECT_TRUE(model->lastError().startsWith(QStringLiteral("Source-language write failed: ")))
        << model->lastError().toStdString();
    EXPECT_EQ(reports, QList<Report>({{ErrorDomain::export_, ErrorKind::exportTargetUnreachable, false}}));

    ExporterRegistry empty;
    SubtitleExportViewModel noExporter(transcript, context, router, empty);
    noExporter.setDestination(dir.path());
    noExporter.toggleTarget(QStringLiteral("fr"));
    runTask(noExporter.exportSubtitles());
    // No format was set, so the message also shows that SubRip is the default. The empty status
    // means the exporter is looked up before any step is announced.
    EXPECT_EQ(noExporter.lastError(), QStringLiteral("No exporter registered for srt"));
    EXPECT_EQ(noExporter.statusText(), QString());
}

TEST_F(SubtitleExportFixture, TheDemoProviderTranslatesSegmentBySegment)
{
    // The settings still name deepl, but this router has just the demo provider and uses it. The
    // zero delay keeps the test from waiting.
    TranslationProviderRouter demo(*defaults, nullptr, nullptr,
                                   std::make_shared<FakeTranslationProvider>(std::chrono::milliseconds(0)));
    auto transcript = storeTranscript(4, QStringLiteral("Weekly sync"), QString());
    auto model = viewModel(transcript, demo);
    EXPECT_EQ(model->sourceLanguageCode(), QStringLiteral("en"));
    model->toggleTarget(QStringLiteral("ja"));
    runTask(model->exportSubtitles());
    EXPECT_EQ(model->lastError(), QString());
    const auto sibling = Transcript::translatedCopy(context, transcript->id(), QStringLiteral("ja"));
    ASSERT_NE(sibling, nullptr);
    EXPECT_EQ(sibling->modelName(), QStringLiteral("fake:ja"));
    const auto srt = remuxed(dir.filePath(QStringLiteral("Weekly sync.ja.srt")));
    ASSERT_TRUE(srt);
    EXPECT_EQ(cueCount(*srt), 3);
    EXPECT_TRUE(srt->contains("[Demo] Satz 0 (日本語デモ訳)"));

    // A production router with nothing to translate with says why.
    TranslationProviderRouter none(*defaults, nullptr, nullptr);
    auto stranded = viewModel(storeTranscript(2), none);
    EXPECT_TRUE(stranded->availableTargets().isEmpty());
    // The target is accepted though none is offered, so the export does start and ends in the
    // provider's error.
    stranded->toggleTarget(QStringLiteral("fr"));
    runTask(stranded->exportSubtitles());
    EXPECT_TRUE(stranded->lastError().startsWith(QStringLiteral("Translation provider unavailable: ")));
}

TEST_F(SubtitleExportFixture, NamesTargetsAndTheRulesForStarting)
{
    // Colon and slash turn into dashes, outer white space goes, and a title with nothing left
    // falls back to a fixed stem.
    const struct
    {
        QString title;
        QString stem;
    } stems[] = {{QStringLiteral("Q3: plan/notes"), QStringLiteral("Q3- plan-notes")},
                 {QStringLiteral("   "), QStringLiteral("transcript")},
                 {QStringLiteral(" Weekly sync\n"), QStringLiteral("Weekly sync")}};
    for (const auto &c : stems)
        EXPECT_EQ(viewModel(storeTranscript(1, c.title))->baseFileName(), c.stem);
    auto bare = Transcript::make();
    context.insert(bare);
    SubtitleExportViewModel noRecording(bare, context, router, registry);
    // Without a recording there is no title to take; the file stem and the title inside the export
    // then have separate defaults, which differ in case.
    EXPECT_EQ(noRecording.baseFileName(), QStringLiteral("transcript"));
    EXPECT_EQ(noRecording.makeExportDTO({}, QStringLiteral("en")).title, QStringLiteral("Transcript"));

    // A French transcript is not offered French; the list is the provider's own.
    auto french = viewModel(storeTranscript(1, QStringLiteral("x"), QStringLiteral("fr")));
    const auto targets = french->availableTargets();
    EXPECT_EQ(targets.size(), 32);
    EXPECT_TRUE(
        std::none_of(targets.begin(), targets.end(), [](const auto &l) { return l.bcp47 == QLatin1String("fr"); }));

    auto model = viewModel(storeTranscript(1));
    model->setDestination(QString());
    // Starting needs both a folder and a target, supplied here one after the other. A second
    // toggle takes the target out again and closes the gate.
    EXPECT_FALSE(model->canExport());
    model->setDestination(dir.path());
    EXPECT_FALSE(model->canExport()) << "no target";
    model->toggleTarget(QStringLiteral("fr"));
    EXPECT_TRUE(model->canExport());
    model->toggleTarget(QStringLiteral("fr"));
    EXPECT_FALSE(model->canExport());
    runTask(model->exportSubtitles());
    EXPECT_EQ(model->statusText(), QString()) << "nothing starts without a target";
    // The tag's prefix is not always the kind's raw value: it is apple-translation here, while the
    // raw value is apple-local.
    EXPECT_EQ(SubtitleExportViewModel::siblingModelTag(TranslationProviderKind::appleLocal, QStringLiteral("fr")),
              QStringLiteral("apple-translation:fr"));
}
