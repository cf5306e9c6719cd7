// The transcript library over 10 000 transcripts.
//
//   build/bench/Screens/bench_library            (QT_QPA_PLATFORM=xcb under Xvfb
//                                                  for real frame times)
//
// The library: 10 000 transcripts of memos, meetings, dictations and imported
// files, one segment each, as a library the summary hook has been through:
// each has a summary of about 300 words, five highlights, five action items
// and three decisions, every third a find-and-replace audit log; each
// recording has its waveform peaks and its audio file (a short WAV of its
// own) in a recordings folder on disk.
//
// BM_OpenLibrary/0, /1: from the view model's creation to the first frame
//   showing its cards (0) or its rows (1) in a new window (target < 300 ms).
// BM_SwitchToLibrary/0, /1: the same in a window already on screen, as the
//   sidebar opens the library in the running app. With the rows, sizes_ms is
//   the time until they show the audio files' sizes, which are measured away
//   from the GUI thread once the library is read.
// BM_FilterLibrary: one chip change applied to the list (target < 50 ms).
// BM_SaveWhileListed: a new transcript saved while the rows are shown and
//   scrolled; the counter scroll_kept is 1 when the scroll position stayed.
#include "Corvane/Screens/Library/LibrarySettings.h"
#include "Corvane/Screens/Library/TranscriptionsViewModel.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Recording/RecordingBookmark.h"

#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtEndian>
#include <QFile>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "FrameWait.h"
#include "SharedScreenFixture.h"

#include <benchmark/benchmark.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

constexpr int kTranscripts = 10000;

ScreenFixture &fixture()
{
    return Bench::sharedScreenFixture();
}

// About 300 words of Markdown, different for each transcript.
QString summaryOf(int i)
{
    static const QStringList sentences{
        QStringLiteral("The team went through the launch checklist item by item and agreed that the remaining "
                       "blockers are the billing migration and the onboarding copy."),
        QStringLiteral("Budget for the next quarter stays flat, with the savings from the hosting contract moved "
                       "to the research programme."),
        QStringLiteral("Customer interviews point at the export flow as the main source of frustration, mostly "
                       "because large files time out."),
        QStringLiteral("Design showed two directions for the settings screen; the simpler one wins because it "
                       "keeps every option on one page."),
        QStringLiteral("Support volume dropped after the last release, but questions about calendar sync are "
                       "still the largest group."),
        QStringLiteral("The hiring plan adds two engineers and a designer, starting with the engineer for the "
                       "platform team."),
    };
    QString text = QStringLiteral("## Summary of conversation %1\n\n").arg(i);
    for (int paragraph = 0; paragraph < 4; ++paragraph) {
        for (int line = 0; line < 3; ++line)
            text += sentences[(i + paragraph * 3 + line) % sentences.size()] + u' ';
        text += QStringLiteral("\n\n- Follow-up %1.%2 is tracked in the team's board.\n\n").arg(i).arg(paragraph);
    }
    return text;
}

void addInsights(Transcript &transcript, int i, const QDateTime &now)
{
    transcript.setSummary(summaryOf(i));
    QStringList highlights;
    for (int h = 0; h < 5; ++h)
        highlights << QStringLiteral("Highlight %1 of conversation %2: the point everyone agreed on before moving on.")
                          .arg(h + 1)
                          .arg(i);
    transcript.setHighlights(highlights);
    std::vector<ActionItem> items;
    for (int a = 0; a < 5; ++a) {
        ActionItem item{QUuid::createUuid(),
                        QStringLiteral("Send the revised plan for item %1 to the group and collect comments.")
                            .arg(a + 1),
                        {},
                        {},
                        a % 3 == 0};
        if (a % 2 == 0)
            item.assigneeName = QStringLiteral("Ana");
        if (a % 2 == 1)
            item.dueDate = now.addDays(7 + a);
        items.push_back(std::move(item));
    }
    transcript.setActionItems(items);
    std::vector<Decision> decisions;
    for (int d = 0; d < 3; ++d)
        decisions.push_back({QUuid::createUuid(),
                             QStringLiteral("Decision %1: the release moves ahead with the smaller scope.").arg(d + 1),
                             d == 0 ? std::optional(QStringLiteral("Bo")) : std::nullopt});
    transcript.setDecisions(decisions);
    if (i % 3 == 0) {
        std::vector<FindReplaceApplication> audit;
        for (int r = 0; r < 3; ++r)
            audit.push_back({QUuid::createUuid(), QStringLiteral("\\bkorvane\\b"), QStringLiteral("Corvane"),
                             now.addSecs(-60 * i), 1 + r});
        transcript.setFindReplaceAuditLog(audit);
    }
    transcript.setLanguage(QStringLiteral("en"));
    transcript.setStatus(TranscriptStatus::complete);
}

// A mono 16-bit 16 kHz WAV of `samples` samples of silence.
QByteArray wavFile(int samples)
{
    const auto le32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    const auto le16 = [](quint16 value) {
        QByteArray bytes(2, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    const quint32 data = quint32(samples) * 2;
    return QByteArray("RIFF") + le32(36 + data) + QByteArray("WAVEfmt ") + le32(16) + le16(1) + le16(1)
        + le32(16000) + le32(32000) + le16(2) + le16(16) + QByteArray("data") + le32(data) + QByteArray(data, '\0');
}

// The recordings' audio files, removed when the bench ends.
QString recordingsFolder()
{
    static QTemporaryDir home;
    static const QString folder = [] {
        const QString path = home.filePath(QStringLiteral("Corvane/recordings"));
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

void seedLibrary()
{
    static const bool seeded = [] {
        ModelContext &context = fixture().store().mainContext();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const std::vector<RecordingSource> sources{RecordingSource::microphone, RecordingSource::dictation,
                                                   RecordingSource::imported, RecordingSource::systemAudio};
        const QByteArray peaks(1024, '\x40');
        for (int i = 0; i < kTranscripts; ++i) {
            auto transcript = addTranscript(context, QStringLiteral("Transcript %1").arg(i),
                                            {QStringLiteral("Words of transcript %1.").arg(i)});
            transcript->setCreatedAt(now.addSecs(-60 * i));
            addInsights(*transcript, i, now);
            auto recording = transcript->recording();
            recording->setSource(sources[size_t(i % 4)]);
            recording->setDurationSeconds(30 + i % 3000);
            recording->setWaveformPeaks(peaks);
            const QString path = recordingsFolder() + QStringLiteral("/%1.wav").arg(uuidText(recording->id()));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(wavFile(800 + i % 1000)) < 0)
                qFatal("cannot write %s", qPrintable(path));
            recording->setAudioFileURL(RecordingBookmark::makeBookmark(QUrl::fromLocalFile(path)));
            if (i % 4 == 3) {
                auto meeting = Meeting::make();
                meeting->setPlatform(QStringLiteral("zoom"));
                context.insert(meeting);
                recording->setMeeting(meeting);
            }
        }
        context.save();
        return true;
    }();
    (void)seeded;
}

using Bench::waitForFrame;

TranscriptionsViewModel *showLibrary(bool rows)
{
    fixture().defaults().setValue(LibrarySettings::sourceFilter, QStringLiteral("all"));
    fixture().defaults().setValue(LibrarySettings::density, rows ? QStringLiteral("rows") : QStringLiteral("cards"));
    if (!fixture().show(QStringLiteral("transcriptions"), {1100, 700}))
        return nullptr;
    return qobject_cast<TranscriptionsViewModel *>(fixture().viewModel());
}

void BM_OpenLibrary(benchmark::State &state)
{
    seedLibrary();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto *viewModel = showLibrary(state.range(0) == 1);
        if (!viewModel || viewModel->transcripts()->count() != kTranscripts || !waitForFrame(*fixture().window())) {
            state.SkipWithError("the library did not show");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        fixture().close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLibrary)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// As the sidebar opens it: the main window is already on screen, and the
// library's view model and view are made in it.
void BM_SwitchToLibrary(benchmark::State &state)
{
    seedLibrary();
    const bool rows = state.range(0) == 1;
    if (!showLibrary(rows)) {
        state.SkipWithError("the library did not show");
        return;
    }
    QQuickWindow &window = *fixture().window();
    auto *content = window.property("contentItem").value<QQuickItem *>();
    double sizesMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture().close();
        waitForFrame(window);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        fixture().open(QStringLiteral("transcriptions"), content ? content : window.contentItem());
        auto *viewModel = qobject_cast<TranscriptionsViewModel *>(fixture().viewModel());
        if (!viewModel || viewModel->transcripts()->count() != kTranscripts || !waitForFrame(window)) {
            state.SkipWithError("the library did not show");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (rows) {
            const RowListModel &list = *viewModel->transcripts();
            if (!QTest::qWaitFor([&list] { return !list.value(0, "fileSize").toString().isEmpty(); }, 10000)) {
                state.SkipWithError("the rows show no file sizes");
                return;
            }
            sizesMs += double(timer.elapsed());
        }
    }
    if (rows)
        state.counters["sizes_ms"] = benchmark::Counter(sizesMs, benchmark::Counter::kAvgIterations);
    fixture().close();
}
BENCHMARK(BM_SwitchToLibrary)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FilterLibrary(benchmark::State &state)
{
    seedLibrary();
    auto *viewModel = showLibrary(false);
    if (!viewModel) {
        state.SkipWithError("the library did not show");
        return;
    }
    const QStringList chips{QStringLiteral("meet"), QStringLiteral("all"), QStringLiteral("dict"),
                            QStringLiteral("all")};
    int next = 0;
    for (auto _ : state)
        viewModel->setSourceFilter(chips[next++ % chips.size()]);
    fixture().close();
}
BENCHMARK(BM_FilterLibrary)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_SaveWhileListed(benchmark::State &state)
{
    seedLibrary();
    auto *viewModel = showLibrary(true);
    QQuickItem *list = fixture().item(QStringLiteral("libraryRows"));
    if (!viewModel || !list) {
        state.SkipWithError("the library did not show");
        return;
    }
    bool kept = true;
    ModelContext &context = fixture().store().mainContext();
    for (auto _ : state) {
        list->setProperty("contentY", 4000);
        waitForFrame(*fixture().window());
        const double before = list->property("contentY").toDouble();
        auto transcript = addTranscript(context, QStringLiteral("Older import"), {QStringLiteral("Late.")});
        transcript->setCreatedAt(QDateTime::currentDateTimeUtc().addYears(-5));
        context.save();
        waitForFrame(*fixture().window());
        kept = kept && list->property("contentY").toDouble() == before;
    }
    state.counters["scroll_kept"] = kept ? 1 : 0;
    fixture().close();
}
BENCHMARK(BM_SaveWhileListed)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
