// What a previous run left waiting for its transcript goes, at start-up, to
// what transcribes its kind, over a real store file: two-track captures to
// the capture transcription, dictations into the dictation history (the same
// row completed, nothing delivered), app audio through the capture entry,
// and memos and imports wait in the queue without a fault in the log.

#include "Corvane/App/PendingRecordingRouter.h"
#include "Corvane/App/PendingRecordingTranscriber.h"
#include "Corvane/Pipeline/PipelineHarness.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Integrations/TextDelivery/FakePasteService.h"
#include "Recording/RecordingBookmark.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QSignalSpy>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Covers both halves of start-up recovery: the router, which picks a destination for each waiting
// row, and the transcriber, which runs a row that was handed to it. The routing test plugs in
// closures that merely note titles, so no audio is processed there. The other tests skip the
// router and call enqueue() directly, with real pipelines over a scripted engine. The harness
// supplies the store, settings and audio directory to both, and results are read back through a
// newly opened container.
class PendingRecordingRouterTest : public ::testing::Test
{
protected:
    // A pending row of `source` naming an audio file on disk.
    std::shared_ptr<Recording> store(RecordingSource source, const QString &title, bool pending = true,
                                     std::optional<QString> sidecar = std::nullopt,
                                     std::optional<QDateTime> deletedAt = std::nullopt)
    {
        // The file is named after the title, which lets a test find it again and remove it.
        const QUrl audio = h.placeholderAudio(title + QStringLiteral(".m4a"));
        // Each row is dated a second later than the one before, the first 600 seconds ago and the
        // second 599. Rows stored within the same instant thus still have a definite order by age.
        const auto row = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc().addSecs(-600 + made++),
                                         2.5, RecordingBookmark::makeBookmark(audio), source, title, deletedAt,
                                         std::nullopt, std::nullopt, sidecar, pending);
        h.context().insert(row);
        h.context().save();
        return row;
    }

    // The row as a fresh reader of the store file sees it.
    std::shared_ptr<Recording> stored(const std::shared_ptr<Recording> &row)
    {
        // The container is kept in the member so that it outlives this call while the returned row
        // is inspected; the next call replaces it.
        reader = h.open();
        for (const auto &candidate : reader->mainContext().fetch<Recording>()) {
            if (candidate->id() == row->id())
                return candidate;
        }
        return nullptr;
    }

    std::unique_ptr<PendingRecordingTranscriber> makeTranscriber(std::shared_ptr<TranscriptionEngine> engine)
    {
        // The entries are positional: store context, settings, dictation runner, engine choice,
        // app audio runner and audio directory.
        return std::make_unique<PendingRecordingTranscriber>(PendingRecordingTranscriber::Dependencies{
            h.context(),
            *h.defaults,
            [this, engine] {
                // The harness's services are used except for the paste service, which is swapped
                // for the fixture's fake so that a test can see whether anything was delivered.
                auto services = h.services(engine);
                services.pasteService = paste;
                return std::unique_ptr<DictationTranscriptionRunner>(
                    std::make_unique<RecordingPipeline>(std::move(services)));
            },
            [engine](QString) -> QCoro::Task<DictationEngineChoice> {
                // The argument is ignored: whatever is asked for, the dictation gets the scripted
                // engine.
                co_return DictationEngineChoice{engine, QStringLiteral("local-whisper")};
            },
            [this, engine] { return std::unique_ptr<SystemAudioTranscriptionRunner>(h.pipeline(engine)); },
            QUrl::fromLocalFile(h.dir.path()),
        });
    }

    static std::shared_ptr<ScriptedTranscriptionEngine> saying(const char *text)
    {
        // One segment from 0 to 2.0, within the 2.5 seconds that the stored rows claim.
        return std::make_shared<ScriptedTranscriptionEngine>(QList<TranscriptionEvent>{
            TranscriptionEvent::completed(ScriptedTranscriptionEngine::result({seg(0, 2.0, text)}))});
    }

    PipelineHarness h;
    std::shared_ptr<FakePasteService> paste = std::make_shared<FakePasteService>();
    // Declared after the harness and so destroyed before it, which closes this second view of the
    // store first.
    std::unique_ptr<ModelContainer> reader;
    int made = 0;
};

} // namespace

TEST_F(PendingRecordingRouterTest, EachPendingRowGoesToWhatTranscribesItsKind)
{
    struct Row
    {
        const char *title;
        RecordingSource source;
        std::optional<QString> sidecar;
        bool pending;
        bool trashed;
        const char *destination; // none: it waits in the queue
    };
    // Eight rows: four have a destination, two are pending without one, and the last two are not
    // candidates at all, one being transcribed already and the other trashed. The sidecars are
    // names only; no such files are written.
    const std::vector<Row> table{
        {"meeting", RecordingSource::mixed, QStringLiteral("meeting.meta.json"), true, false, "twoTrack"},
        {"app audio with microphone", RecordingSource::mixed, QStringLiteral("app.meta.json"), true, false,
         "twoTrack"},
        {"hotkey take", RecordingSource::dictation, std::nullopt, true, false, "dictation"},
        {"podcast", RecordingSource::systemAudio, std::nullopt, true, false, "appAudio"},
        {"memo", RecordingSource::microphone, std::nullopt, true, false, nullptr},
        {"imported", RecordingSource::imported, std::nullopt, true, false, nullptr},
        {"transcribed take", RecordingSource::dictation, std::nullopt, false, false, nullptr},
        {"trashed take", RecordingSource::dictation, std::nullopt, true, true, nullptr},
    };
    for (const Row &row : table) {
        // Rows are stored in table order, so "meeting" is older than "app audio with microphone".
        // The order check below rests on that.
        store(row.source, QString::fromUtf8(row.title), row.pending, row.sidecar,
              row.trashed ? std::optional(QDateTime::currentDateTimeUtc()) : std::nullopt);
    }
    // The next launch: a new container over the same file.
    h.container = h.open();

    LogCapture log;
    QStringList twoTrack, dictation, appAudio;
    // Builds a destination that notes the title and returns true, the answer enqueue() gives for a
    // row it takes. The list is captured by reference and has to outlive the router.
    const auto into = [](QStringList &list) {
        return [&list](const std::shared_ptr<Recording> &row) {
            list << row->title();
            return true;
        };
    };
    // Destinations go in the order two-track, dictation, app audio.
    PendingRecordingRouter router({into(twoTrack), into(dictation), into(appAudio)});
    EXPECT_EQ(router.route(h.context()), 4);

    EXPECT_EQ(twoTrack, (QStringList{"meeting", "app audio with microphone"})) << "oldest first";
    EXPECT_EQ(dictation, QStringList{"hotkey take"});
    EXPECT_EQ(appAudio, QStringList{"podcast"});
    // The two waiting rows are the memo and the import. The transcribed and the trashed take
    // appear in neither number, so 4 and 2 account for six of the eight rows.
    EXPECT_TRUE(log.contains(QStringLiteral("4 queued for transcription, 2 wait in the queue")))
        << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.linesContaining(QStringLiteral("names no")).isEmpty()) << log.lines().join(u'\n').toStdString();

    // With no destination for a kind, its rows wait in the queue too.
    PendingRecordingRouter meetingsOnly({into(twoTrack), {}, {}});
    // The closures changed nothing in the store, so the same rows are still pending and can be
    // routed again. Only the two mixed ones have a destination now.
    EXPECT_EQ(meetingsOnly.route(h.context()), 2);
}

TEST_F(PendingRecordingRouterTest, ARecoveredRowIsCompletedInPlaceByTheEntryOfItsKind)
{
    // The last field serves twice: it is what enqueue() must return, and it decides whether the
    // row may end up with a transcript.
    struct Case
    {
        const char *name;
        RecordingSource source;
        PendingRecordingTranscriber::Entry entry;
        bool historyOn;
        bool transcribed;
    };
    const std::vector<Case> cases{
        {"dictation", RecordingSource::dictation, PendingRecordingTranscriber::Entry::dictation, true, true},
        {"app audio", RecordingSource::systemAudio, PendingRecordingTranscriber::Entry::appAudio, true, true},
        // The history would not keep it: the take keeps its row and audio.
        {"dictation, history off", RecordingSource::dictation, PendingRecordingTranscriber::Entry::dictation, false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set in each round because the cases share one harness, and the setting of the round
        // before would otherwise carry over.
        h.defaults->setValue(PipelineSettings::dictationHistoryEnabled, c.historyOn);
        const auto row = store(c.source, QString::fromUtf8(c.name));
        const QDateTime createdAt = row->createdAt();
        // Rows of earlier cases remain in the store, so the count is compared with its value just
        // before the run and not with a fixed number.
        const qint64 rowsBefore = h.storedCount<Recording>();
        // A new engine for each case, so that the empty call list expected of the refused one is
        // not spoiled by earlier runs.
        const auto engine = saying("the budget for the spring");
        auto transcriber = makeTranscriber(engine);
        QSignalSpy finished(transcriber.get(), &PendingRecordingTranscriber::transcriptionFinished);

        // With the history off the refusal comes straight from enqueue(). No finished signal is
        // awaited then, only that the transcriber is idle.
        EXPECT_EQ(transcriber->enqueue(row, c.entry), c.transcribed);
        if (c.transcribed) {
            ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 30s));
            EXPECT_TRUE(finished[0][1].toBool());
        }
        ASSERT_TRUE(waitUntil([&] { return transcriber->isIdle(); }, 30s));

        const auto after = stored(row);
        ASSERT_TRUE(after) << "the same row, not a new one";
        EXPECT_EQ(h.storedCount<Recording>(), rowsBefore);
        // Source, creation time and title must survive as well: recovery fills in the existing row
        // and does not store a replacement.
        EXPECT_EQ(after->transcriptionPending(), !c.transcribed);
        EXPECT_EQ(after->source(), c.source);
        EXPECT_EQ(after->createdAt(), createdAt);
        EXPECT_EQ(after->title(), QString::fromUtf8(c.name));
        if (c.transcribed) {
            ASSERT_TRUE(after->transcript());
            ASSERT_EQ(after->transcript()->segments().size(), 1u);
            EXPECT_EQ(after->transcript()->segments().front()->text(), QStringLiteral("the budget for the spring"));
        } else {
            EXPECT_FALSE(after->transcript());
            // The refused take never reaches the engine, so the decision is made before any
            // transcription work.
            EXPECT_TRUE(engine->calls().isEmpty());
        }
    }
    // Checked after the loop: the fake is shared by the cases, so this covers them together.
    EXPECT_TRUE(paste->pastes().isEmpty()) << "a recovered dictation is delivered nowhere";
}

TEST_F(PendingRecordingRouterTest, ARowWhoseAudioIsGoneOrThatFailsStaysPending)
{
    LogCapture log;
    const auto gone = store(RecordingSource::dictation, QStringLiteral("gone"));
    // The file goes only after the row was saved, so the bookmark was made from a file that
    // existed and now leads nowhere.
    QFile::remove(h.dir.filePath(QStringLiteral("gone.m4a")));
    const auto failing = store(RecordingSource::dictation, QStringLiteral("failing"));
    const auto engine = std::make_shared<ScriptedTranscriptionEngine>(
        QList<TranscriptionEvent>{TranscriptionEvent::failed(QStringLiteral("decoder crashed"))});
    auto transcriber = makeTranscriber(engine);
    QSignalSpy finished(transcriber.get(), &PendingRecordingTranscriber::transcriptionFinished);

    // A missing file is found at enqueue time. The row is turned away with a log line and sends no
    // finished signal, which is why a single signal is awaited below.
    EXPECT_FALSE(transcriber->enqueue(gone, PendingRecordingTranscriber::Entry::dictation));
    EXPECT_TRUE(log.contains(QStringLiteral("names no audio file on disk")));
    EXPECT_TRUE(transcriber->enqueue(failing, PendingRecordingTranscriber::Entry::dictation));
    // Nothing runs the event loop between these two calls, so the first request is still
    // outstanding when the second arrives.
    EXPECT_FALSE(transcriber->enqueue(failing, PendingRecordingTranscriber::Entry::dictation)) << "queued once";
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 30s));
    // The one signal belongs to the failing row, and its second argument reports the failure.
    EXPECT_FALSE(finished[0][1].toBool());
    EXPECT_TRUE(stored(failing)->transcriptionPending());
    EXPECT_TRUE(stored(gone)->transcriptionPending());
    // Neither the refusal nor the failure removes or adds a row: the two stored at the top are
    // still the only ones.
    EXPECT_EQ(h.storedCount<Recording>(), 2);
}
