// The video tab's state over a real library file: the caption under the
// playhead (half-open windows moved by the start-timestamp offset, ignored
// segments never, the earlier start where windows overlap) from the
// transcript or from its translated copy in the chosen language, falling
// back to the transcript when the copy is missing or deleted; the caption
// languages offered; where a caption click seeks; which video the tab plays
// and why it cannot; and the transcript page marking the segment under the
// video's playhead.
#include "Corvane/Screens/Reading/TranscriptReadingViewModel.h"
#include "Corvane/Screens/Transcript/TranscriptVideoViewModel.h"
#include "Corvane/Screens/Transcript/TranslationSiblings.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Bookmark.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/ViewModelTesting.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

using Cue = TranslationSiblings::Cue;

// An English transcript, its segments stored out of order:
//   0–2 "one", 2–4 "aside" (ignored), 4–6 "three", 5–8 "overlap".
// Its French copy has timings of its own: 0–3 "un", 4–6 "trois".
class VideoCaptions : public ::testing::Test
{
protected:
    VideoCaptions()
    {
        source = Transcript::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), QStringLiteral("en"),
                                  QStringLiteral("tiny"), TranscriptStatus::complete);
        source->setSegments({
            Segment::make(QUuid::createUuid(), 5, 8, QStringLiteral("overlap")),
            Segment::make(QUuid::createUuid(), 2, 4, QStringLiteral("aside"), false, false, true),
            Segment::make(QUuid::createUuid(), 4, 6, QStringLiteral("three")),
            Segment::make(QUuid::createUuid(), 0, 2, QStringLiteral("one")),
        });
        context.insert(source);
        context.save();
        french = storeCopy(QStringLiteral("fr"), {{0, 3, QStringLiteral("un")}, {4, 6, QStringLiteral("trois")}});
    }

    std::shared_ptr<Transcript> storeCopy(const QString &code, const QList<Cue> &cues)
    {
        return TranslationSiblings::store(context, *source, code, QStringLiteral("fake:") + code, cues);
    }

    // A copy whose language the store holds as given (none, or empty).
    void storeCopyWithLanguage(std::optional<QString> code)
    {
        auto copy = Transcript::make();
        copy->setParentTranscriptID(source->id());
        copy->setTargetLanguage(code);
        context.insert(copy);
        context.save();
    }

    TempDir storeDir;
    std::unique_ptr<ModelContainer> container = std::make_unique<ModelContainer>(
        ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
        ModelConfiguration::file(storeDir.filePath(QStringLiteral("store.sqlite"))));
    ModelContext context{*container};
    std::shared_ptr<Transcript> source;
    std::shared_ptr<Transcript> french;
};

} // namespace

TEST_F(VideoCaptions, CaptionForThePlayheadInTheChosenLanguage)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char *language; // empty: the transcript's own
        double offset;
        double time;
        const char *caption;
    } cases[] = {
        {"", 0, 0, "one"},          // a window includes its start
        {"", 0, 1.99, "one"},
        {"", 0, 2, ""},             // ... but not its end; only an ignored segment is left
        {"", 0, 3, ""},             // an ignored segment never captions
        {"", 0, 4, "three"},
        {"", 0, 5.5, "three"},      // overlapping windows: the earlier start wins
        {"", 0, 6, "overlap"},
        {"", 0, 8, ""},
        {"", 0, -0.5, ""},
        {"", 0, nan, ""},
        {"", 1.5, 1, ""},           // a positive offset moves every window later
        {"", 1.5, 3.4, "one"},
        {"", -1, 3.5, "three"},     // a negative one earlier
        {"fr", 0, 2.5, "un"},       // the copy's own timing
        {"fr", 0, 3.5, ""},
        {"fr", 0, 4, "trois"},
        {"fr", 1, 3.5, "un"},       // the transcript's offset applies to the copy
        {"de", 0, 0, "one"},        // never translated: the transcript's captions
        {"de", 0, 5.5, "three"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " offset " + std::to_string(c.offset) + " at " + std::to_string(c.time));
        source->setStartTimestampOffset(c.offset);
        TranscriptVideoViewModel model(&context, source);
        model.setCaptionsLanguageText(QString::fromUtf8(c.language));
        model.setCurrentVideoTime(c.time);
        EXPECT_EQ(model.currentCaptionText(), QString::fromUtf8(c.caption));
    }
}

TEST_F(VideoCaptions, CaptionSegmentsAreSortedFromTheSourceOrTheCopy)
{
    TranscriptVideoViewModel model(&context, source);
    const auto texts = [&model] {
        QStringList out;
        for (const auto &segment : model.captionSegments())
            out << segment->text();
        return out;
    };
    EXPECT_EQ(texts(), (QStringList{"one", "aside", "three", "overlap"}));
    model.setCaptionsLanguageText(QStringLiteral("fr"));
    EXPECT_EQ(texts(), (QStringList{"un", "trois"}));
}

TEST_F(VideoCaptions, ADeletedCopyFallsBackToTheSourceAndTheChoiceStays)
{
    TranscriptVideoViewModel model(&context, source);
    model.setCaptionsLanguageText(QStringLiteral("fr"));
    model.setCurrentVideoTime(1);
    EXPECT_EQ(model.currentCaptionText(), QStringLiteral("un"));

    context.deleteModel(french);
    context.save();
    EXPECT_EQ(model.currentCaptionText(), QStringLiteral("one"));
    EXPECT_EQ(model.captionsLanguage(), std::optional<QString>(QStringLiteral("fr")));
    EXPECT_EQ(model.availableCaptionLanguages(), QStringList{QStringLiteral("en")});

    // A copy stored later shows at the next read.
    storeCopy(QStringLiteral("fr"), {{0, 2, QStringLiteral("un encore")}});
    EXPECT_EQ(model.currentCaptionText(), QStringLiteral("un encore"));
}

TEST_F(VideoCaptions, WithoutAContextOnlyTheSourceCaptions)
{
    TranscriptVideoViewModel model(nullptr, source);
    model.setCaptionsLanguageText(QStringLiteral("fr"));
    model.setCurrentVideoTime(1);
    EXPECT_EQ(model.currentCaptionText(), QStringLiteral("one"));
    EXPECT_EQ(model.availableCaptionLanguages(), QStringList{QStringLiteral("en")});
}

TEST_F(VideoCaptions, LanguagesAreTheSourcesThenEachCopysOnce)
{
    storeCopy(QStringLiteral("de"), {});
    storeCopy(QStringLiteral("fr"), {});  // the same language from another engine
    storeCopy(QStringLiteral("en"), {});  // the source's own language adds nothing
    storeCopyWithLanguage(std::nullopt);
    storeCopyWithLanguage(QString());
    TranscriptVideoViewModel model(&context, source);
    EXPECT_EQ(model.availableCaptionLanguages(), (QStringList{"en", "fr", "de"}));

    // The picker lists them with their names.
    auto tester = checkListModel(*model.captionLanguages());
    model.refreshCaptionLanguages();
    ASSERT_EQ(model.captionLanguages()->count(), 3);
    EXPECT_EQ(model.captionLanguages()->value(1, "code").toString(), QStringLiteral("fr"));
    EXPECT_EQ(model.captionLanguages()->value(1, "label").toString(), QStringLiteral("French"));

    // Without a language of its own, the copy in English counts too.
    source->setLanguage(QString());
    EXPECT_EQ(model.availableCaptionLanguages(), (QStringList{"fr", "de", "en"}));
    EXPECT_EQ(model.captionsSelection(), QString());
}

TEST_F(VideoCaptions, ChoosingTheSourceLanguageClearsTheChoice)
{
    TranscriptVideoViewModel model(&context, source);
    QSignalSpy changed(&model, &TranscriptVideoViewModel::captionsLanguageChanged);
    EXPECT_EQ(model.captionsSelection(), QStringLiteral("en"));
    model.chooseCaptionsLanguage(QStringLiteral("fr"));
    EXPECT_EQ(model.captionsLanguage(), std::optional<QString>(QStringLiteral("fr")));
    EXPECT_EQ(model.captionsSelection(), QStringLiteral("fr"));
    model.chooseCaptionsLanguage(QStringLiteral("en"));
    EXPECT_EQ(model.captionsLanguage(), std::nullopt);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(VideoCaptions, OnlyARealChangeNotifies)
{
    TranscriptVideoViewModel model(&context, source);
    QSignalSpy time(&model, &TranscriptVideoViewModel::currentVideoTimeChanged);
    QSignalSpy language(&model, &TranscriptVideoViewModel::captionsLanguageChanged);
    QSignalSpy caption(&model, &TranscriptVideoViewModel::captionChanged);
    model.setCurrentVideoTime(0);
    model.setCaptionsLanguage(std::nullopt);
    model.setCaptionsLanguageText(QString());
    EXPECT_EQ(time.count() + language.count() + caption.count(), 0);

    model.setCurrentVideoTime(1.5);
    model.setCurrentVideoTime(1.5);
    model.setCaptionsLanguageText(QStringLiteral("fr"));
    model.setCaptionsLanguageText(QStringLiteral("fr"));
    EXPECT_EQ(time.count(), 1);
    EXPECT_EQ(language.count(), 1);
    EXPECT_EQ(caption.count(), 2);

    // NaN never equals itself: each write of it counts.
    model.setCurrentVideoTime(std::nan(""));
    model.setCurrentVideoTime(std::nan(""));
    EXPECT_EQ(time.count(), 3);
}

TEST_F(VideoCaptions, ACaptionClickSeeksToTheSourceSegmentUnderThePlayhead)
{
    const struct
    {
        const char *language;
        double offset;
        double time;
        double seek;
    } cases[] = {
        {"", 0, 1, 0},
        {"", 0, 5.5, 4},     // the earlier of two overlapping segments
        {"", 0, 3, -1},      // only the ignored segment is there: nothing
        {"fr", 0, 2.5, -1},  // the copy captions here, but no source segment is under the playhead
        {"fr", 0, 4.5, 4},
        {"", 2, 6.5, 6},
        {"", -3, -2, 0},     // a start moved below 0 seeks to 0
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " at " + std::to_string(c.time));
        source->setStartTimestampOffset(c.offset);
        TranscriptVideoViewModel model(&context, source);
        model.setCaptionsLanguageText(QString::fromUtf8(c.language));
        model.setCurrentVideoTime(c.time);
        EXPECT_EQ(model.captionSeekTime(), c.seek);
    }
}

TEST(VideoCaptionLanguages, LabelsAreEnglishNamesOrTheCodeInUpperCase)
{
    const struct
    {
        const char *code;
        const char *label;
    } cases[] = {
        {"fr", "French"}, {"de", "German"}, {"pt-BR", "Portuguese"}, {"zz", "ZZ"}, {"qaa", "QAA"}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TranscriptVideoViewModel::languageLabel(QString::fromUtf8(c.code)), QString::fromUtf8(c.label))
            << c.code;
}

TEST_F(VideoCaptions, TheRecordingsVideoOrWhyItCannotBeShown)
{
    TempDir folder;
    const QString video = folder.writeFile(QStringLiteral("talk.mp4"), "not really a movie");
    const struct
    {
        const char *name;
        bool hasRecording;
        std::optional<QByteArray> bookmark;
        bool hasVideo;
        bool playable;
    } cases[] = {
        {"no recording", false, std::nullopt, false, false},
        {"no video", true, std::nullopt, false, false},
        {"a video on disk", true, Bookmark::make(video), true, true},
        {"a video that is gone", true, Bookmark::make(folder.filePath(QStringLiteral("gone.mp4"))), true, false},
        {"a bookmark that does not resolve", true, QByteArray("relative/talk.mp4"), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto transcript = Transcript::make();
        context.insert(transcript);
        if (c.hasRecording) {
            auto recording = Recording::make();
            context.insert(recording);
            recording->setVideoFileURL(c.bookmark);
            transcript->setRecording(recording);
        }
        context.save();
        TranscriptVideoViewModel model(&context, transcript);
        EXPECT_EQ(model.hasVideo(), c.hasVideo);
        EXPECT_EQ(model.videoUrl(), c.playable ? QUrl::fromLocalFile(video) : QUrl());
        EXPECT_EQ(model.videoError().isEmpty(), c.playable || !c.hasVideo);
    }
}

TEST_F(VideoCaptions, APlayerFailureShowsItsFirstReason)
{
    useEnglishTexts();
    TempDir folder;
    auto recording = Recording::make();
    context.insert(recording);
    recording->setVideoFileURL(Bookmark::make(folder.writeFile(QStringLiteral("talk.mp4"), "junk")));
    auto transcript = source;
    transcript->setRecording(recording);
    context.save();
    TranscriptVideoViewModel model(nullptr, transcript);
    QSignalSpy changed(&model, &TranscriptVideoViewModel::videoErrorChanged);
    model.reportPlayerError(QStringLiteral("This appears to be a text file"));
    model.reportPlayerError(QStringLiteral("Internal data stream error."));
    EXPECT_EQ(model.videoError(), QStringLiteral("This appears to be a text file"));
    EXPECT_EQ(changed.count(), 1);

    // A failure without a reason still says something.
    TranscriptVideoViewModel other(nullptr, transcript);
    other.reportPlayerError(QString());
    EXPECT_EQ(other.videoError(), QStringLiteral("This video cannot be played."));
}

TEST(VideoOnTheTranscriptPage, TheSegmentUnderTheVideosPlayheadIsMarked)
{
    ScreenFixture fixture;
    ModelContext &context = fixture.store().mainContext();
    const ReadingSeed seed = addReadingTranscript(context);
    TempDir folder;
    seed.recording->setVideoFileURL(Bookmark::make(folder.writeFile(QStringLiteral("talk.mp4"), "junk")));
    context.save();
    TranscriptReadingViewModel page(context, fixture.defaults(), seed.transcript->persistentModelID());
    ASSERT_TRUE(settle(page));
    EXPECT_TRUE(page.availableTabs().contains(int(TranscriptReadingViewModel::TranscriptTab::Video)));
    EXPECT_EQ(page.currentVideoSegmentID(), QString());

    page.body()->setBodyMode(TranscriptBody::BodyMode::Segments);
    QSignalSpy changed(&page, &TranscriptReadingViewModel::currentVideoSegmentChanged);
    TranscriptVideoViewModel *video = page.video();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video, page.video());
    const auto idOf = [](const std::shared_ptr<Segment> &segment) { return uuidText(segment->id()); };
    const auto markedRows = [&page] {
        QStringList ids;
        for (int row = 0; row < page.body()->segments()->count(); ++row) {
            if (page.body()->segments()->value(row, "isCurrent").toBool())
                ids << page.body()->segments()->value(row, "segmentId").toString();
        }
        return ids;
    };

    video->setCurrentVideoTime(12);  // segment 3: 10–15 s
    EXPECT_EQ(page.currentVideoSegmentID(), idOf(seed.segments[2]));
    // (The audio's playhead, at 0, marks the first row as well.)
    EXPECT_TRUE(markedRows().contains(idOf(seed.segments[2])));
    video->setCurrentVideoTime(13);
    EXPECT_EQ(changed.count(), 1);

    video->setCurrentVideoTime(32);  // segment 7 is ignored
    EXPECT_EQ(page.currentVideoSegmentID(), QString());
    EXPECT_EQ(changed.count(), 2);
}
