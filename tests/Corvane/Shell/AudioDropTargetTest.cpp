// Dropped files: unsupported types reported once per drop, accepted files
// copied into the recordings folder (the recording's audio outlives the
// original) and transcribed one after another by a new pipeline each, the
// toast following each run's outcome; bytes without a file copied there
// under a safe name, unsafe names refused.
#include "Corvane/Shell/AudioDropTargetViewModel.h"
#include "Corvane/Shell/DropResultToastViewModel.h"
#include "Corvane/Shell/DroppedFileName.h"
#include "Models/Transcript.h"
#include "Platform/LocalPath.h"
#include "Platform/RegularFile.h"

#include "support/FileWriteBlock.h"
#include "support/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <unistd.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
using Kind = DropResultToastViewModel::Kind;

namespace {

// A pipeline that records what it was given; every run waits a moment, so
// overlapping runs would show, and ends with a transcript unless told to fail.
struct Runs
{
    // What one run was asked to do. The bytes are read while the run is under way, so they can be
    // compared even after the file has been deleted.
    struct Run
    {
        QString path;
        QString title;
        QByteArray bytes;
        RecordingSource source;
    };
    std::vector<Run> runs;
    int inFlight = 0;
    // The highest number of runs seen at the same time: 1 means strictly one after another, while
    // two overlapping runs would leave 2.
    int mostInFlight = 0;
    bool fail = false;
    // Each change of the toast's content in order, including those replaced before a test gets to
    // look.
    std::vector<std::pair<Kind, QString>> toasts;
};

// Keeps no results itself, since each run gets a new runner from the pipeline maker; everything is
// written to the Runs object, which must outlive it.
class RecordingRunner : public VoiceMemoTranscriptionRunner
{
public:
    explicit RecordingRunner(Runs &runs)
        : m_runs(runs)
    {
    }

    // The request is taken by value so that it lives in the coroutine's frame and stays valid
    // after the co_await.
    QCoro::Task<std::shared_ptr<Transcript>> transcribeVoiceMemo(VoiceMemoRequest request) override
    {
        QFile file(request.audioURL.toLocalFile());
        file.open(QIODevice::ReadOnly);
        m_runs.runs.push_back({LocalPath::fromUrl(request.audioURL), request.title, file.readAll(), request.source});
        // The counter goes up before the comparison, so the first run alone already gives 1.
        m_runs.mostInFlight = std::max(m_runs.mostInFlight, ++m_runs.inFlight);
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(20ms);
        // Suspends the run until the timer fires, handing control back to the event loop. Without
        // this pause a second run could never start while the first is open, and mostInFlight
        // would prove nothing.
        co_await timer;
        --m_runs.inFlight;
        // A null transcript is how a run says that nothing was saved.
        co_return m_runs.fail ? nullptr : Transcript::make();
    }

private:
    Runs &m_runs;
};

// Members are declared in order of need: the target uses the folder, the runs and the toast, so it
// is built last and destroyed first. Without a pipeline it gets an empty maker.
struct Harness
{
    explicit Harness(bool withPipeline = true)
        : toast(1h)
        , target(withPipeline ? AudioDropTargetViewModel::PipelineMaker(
                     [this] { return std::make_unique<RecordingRunner>(runs); })
                              : AudioDropTargetViewModel::PipelineMaker(),
                 &toast, dir.filePath(QStringLiteral("recordings/drop-import")))
    {
        // The toast is also the context object, so the connection ends with it; runs is declared
        // earlier and is still alive then.
        QObject::connect(&toast, &DropResultToastViewModel::contentChanged, &toast,
                         [this] { runs.toasts.emplace_back(toast.kind(), toast.filename()); });
    }

    QUrl file(const QString &name, const QByteArray &bytes = "RIFF")
    {
        // Originals go under "in", apart from the recordings folder, so a test can delete them all
        // and see whether the copies remain.
        return QUrl::fromLocalFile(dir.writeFile(QStringLiteral("in/") + name, bytes));
    }

    void waitIdle()
    {
        // The spy is set up before the busy check, so a signal sent from then on is recorded. If
        // the work is already done the helper returns at once, as waiting for a signal that has
        // passed would run into the five seconds.
        QSignalSpy idle(&target, &AudioDropTargetViewModel::idle);
        if (!target.isBusy())
            return;
        ASSERT_TRUE(idle.wait(5000));
    }

    QStringList copies() const
    {
        // Walks the subfolders too, because each copy has a folder of its own. An import folder
        // that was never created simply gives an empty list.
        QStringList found;
        QDirIterator it(dir.filePath(QStringLiteral("recordings/drop-import")), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }

    TempDir dir;
    Runs runs;
    DropResultToastViewModel toast;
    AudioDropTargetViewModel target;
};

} // namespace

TEST(AudioDropTarget, FilesRunOneAfterAnotherAndTheToastFollowsEachOutcome)
{
    Harness h;
    // Two of the four names are not audio, and they are mixed with the accepted ones. The
    // upper-case suffix of "Talk.MP3" must not keep it out.
    ASSERT_TRUE(h.target.dropUrls({h.file(QStringLiteral("notes.txt")), h.file(QStringLiteral("Talk.MP3")),
                                   h.file(QStringLiteral("y.pdf")), h.file(QStringLiteral("b.wav"))}));
    h.waitIdle();

    ASSERT_EQ(h.runs.runs.size(), 2u);
    EXPECT_EQ(h.runs.runs[0].title, QStringLiteral("Talk"));
    EXPECT_EQ(h.runs.runs[1].title, QStringLiteral("b"));
    // Someone else's file: stored as an import, not as the user's memo.
    EXPECT_EQ(h.runs.runs[0].source, RecordingSource::imported);
    EXPECT_EQ(h.runs.runs[1].source, RecordingSource::imported);
    EXPECT_EQ(h.runs.mostInFlight, 1);
    // Each run reads the library's own copy, under the file's own name, in a
    // folder of its own; the copies stay when the originals go.
    const QStringList copies = h.copies();
    ASSERT_EQ(copies.size(), 2);
    EXPECT_TRUE(h.runs.runs[0].path.startsWith(h.dir.filePath(QStringLiteral("recordings/drop-import/"))))
        << h.runs.runs[0].path.toStdString();
    EXPECT_EQ(QFileInfo(h.runs.runs[0].path).fileName(), QStringLiteral("Talk.MP3"));
    EXPECT_EQ(h.runs.runs[0].bytes, QByteArray("RIFF"));
    // Separate folders let two dropped files share a name without one overwriting the other.
    EXPECT_NE(QFileInfo(h.runs.runs[0].path).dir(), QFileInfo(h.runs.runs[1].path).dir());
    ASSERT_TRUE(QDir(h.dir.filePath(QStringLiteral("in"))).removeRecursively());
    EXPECT_TRUE(QFileInfo::exists(h.runs.runs[0].path));
    EXPECT_TRUE(QFileInfo::exists(h.runs.runs[1].path));

    // Five notices for four files: notes.txt speaks for both refused files, so y.pdf never
    // appears. Both accepted files are announced as queued before the first success, so queueing
    // does not wait for a run to finish.
    const std::vector<std::pair<Kind, QString>> expected{
        {Kind::Unsupported, QStringLiteral("notes.txt")}, {Kind::Queued, QStringLiteral("Talk.MP3")},
        {Kind::Queued, QStringLiteral("b.wav")},          {Kind::Success, QStringLiteral("Talk.MP3")},
        {Kind::Success, QStringLiteral("b.wav")},
    };
    EXPECT_EQ(h.runs.toasts, expected);
}

TEST(AudioDropTarget, FailuresAreReportedAsFailures)
{
    struct Row
    {
        const char *name;
        bool withPipeline;
        bool pipelineFails;
        bool removeFile;
        bool diskFull;
        QString reasonId;
        // How many runs are expected to reach the pipeline: 1 only where the pipeline itself
        // fails, 0 where the failure comes earlier.
        std::size_t runs;
    };
    const std::vector<Row> cases{
        {"no pipeline", false, false, false, false, QStringLiteral("dropTarget.toast.failed.noPipeline"), 0},
        {"pipeline saved nothing", true, true, false, false, QStringLiteral("dropTarget.toast.failed.pipeline"), 1},
        {"file gone before its turn", true, false, true, false, QStringLiteral("dropTarget.toast.failed.unreadable"),
         0},
        {"no room for the library's copy", true, false, false, true,
         QStringLiteral("dropTarget.toast.failed.libraryCopy"), 0},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        Harness h(row.withPipeline);
        h.runs.fail = row.pipelineFails;
        const QUrl url = h.file(QStringLiteral("a.wav"));
        // The file goes before the drop, so the URL looks acceptable by name and the failure comes
        // only when the file is to be read.
        if (row.removeFile)
            QFile::remove(url.toLocalFile());
        {
            // Set up only after the original has been written, since that write needs room as
            // well. The inner scope keeps the block in force through the whole import and lifts it
            // before the checks.
            std::optional<FileWriteBlock> full;
            if (row.diskFull)
                full.emplace();
            h.target.dropUrls({url});
            h.waitIdle();
        }
        EXPECT_EQ(h.runs.runs.size(), row.runs);
        // No copy is left that nothing stored points at.
        EXPECT_TRUE(h.copies().isEmpty()) << h.copies().join(u' ').toStdString();
        // The two sides must differ: a file the test left alone still exists, and one it removed
        // has not come back.
        EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()) != row.removeFile) << "the original is never touched";
        EXPECT_EQ(h.toast.kind(), Kind::Failed);
        EXPECT_EQ(h.toast.filename(), QStringLiteral("a.wav"));
        // No translations are loaded in tests: the id is the text.
        EXPECT_EQ(h.toast.reason(), row.reasonId);
        EXPECT_TRUE(h.toast.isPresented());
    }
}

TEST(AudioDropTarget, DroppedBytesAreCopiedIntoTheRecordingsFolder)
{
    Harness h;
    const QByteArray bytes("RIFF....WAVEfmt ");
    // Two drops follow each other without waiting, so the second joins the queue while the first
    // is pending; the one wait below covers both.
    ASSERT_TRUE(h.target.dropData(bytes, QStringLiteral("Meeting notes.wav")));
    ASSERT_TRUE(h.target.dropData("ID3", QString()));
    h.waitIdle();

    const QStringList copies = h.copies();
    ASSERT_EQ(copies.size(), 2);
    ASSERT_EQ(h.runs.runs.size(), 2u);
    EXPECT_EQ(h.runs.runs[0].title, QStringLiteral("Meeting notes"));
    EXPECT_EQ(h.runs.runs[0].bytes, bytes);
    EXPECT_EQ(QFileInfo(h.runs.runs[0].path).fileName(), QStringLiteral("Meeting notes.wav"));
    EXPECT_TRUE(h.runs.runs[0].path.startsWith(h.dir.filePath(QStringLiteral("recordings/drop-import/"))));
    EXPECT_EQ(h.runs.runs[1].title, QStringLiteral("Imported Recording"));
    EXPECT_NE(QFileInfo(h.runs.runs[0].path).dir(), QFileInfo(h.runs.runs[1].path).dir())
        << "every copy in a folder of its own";
}

TEST(AudioDropTarget, UnsafeNamesOfDroppedBytesAreRefused)
{
    // The names cover whole-name dots, both kinds of slash, and control characters: a line break,
    // a NUL and an escape. The NUL is added as a QChar to make plain that it belongs to the
    // string.
    const std::vector<QString> unsafe{
        QStringLiteral("."),
        QStringLiteral(".."),
        QStringLiteral("../../.config/autostart/x.wav"),
        QStringLiteral("/etc/evil.wav"),
        QStringLiteral("dir\\x.wav"),
        QStringLiteral("a\nb.wav"),
        QStringLiteral("a") + QChar(0) + QStringLiteral(".wav"),
        QStringLiteral("esc\x1b[31m.wav"),
    };
    for (const QString &name : unsafe) {
        SCOPED_TRACE(name.toStdString());
        // A refused name yields no value at all; it is not trimmed into an acceptable one.
        EXPECT_FALSE(DroppedFileName::safe(name));
        Harness h;
        h.target.dropData("RIFF", name);
        h.waitIdle();
        EXPECT_TRUE(h.runs.runs.empty());
        EXPECT_TRUE(h.copies().isEmpty());
        EXPECT_EQ(h.toast.kind(), Kind::Failed);
        // Looks at the top level of the temporary folder, which copies() does not cover.
        EXPECT_TRUE(QDir(h.dir.path()).entryList({QStringLiteral("*.wav")}, QDir::Files).isEmpty());
    }
    // Two leading dots are refused only as the entire name, and accents, dashes and spaces pass
    // unchanged.
    EXPECT_EQ(DroppedFileName::safe(QStringLiteral("..wav")), QStringLiteral("..wav"));
    EXPECT_EQ(DroppedFileName::safe(QStringLiteral("Café – take 2.m4a")), QStringLiteral("Café – take 2.m4a"));
}

TEST(AudioDropTarget, NothingImportableInTheDrop)
{
    Harness h;
    EXPECT_FALSE(h.target.dropUrls({}));
    // True although nothing is imported and no toast appears, so the return value is no proof that
    // a run was queued.
    EXPECT_TRUE(h.target.dropUrls({QUrl(QStringLiteral("https://example.com/a.wav"))}));
    EXPECT_FALSE(h.toast.isPresented());
    // The type is judged by the name's suffix and reported within the call, so no wait is needed
    // before the checks.
    h.target.dropData("x", QStringLiteral("memo.caf"));
    EXPECT_EQ(h.toast.kind(), Kind::Unsupported);
    EXPECT_EQ(h.toast.filename(), QStringLiteral("memo.caf"));
    EXPECT_TRUE(h.copies().isEmpty());
    EXPECT_TRUE(h.runs.runs.empty());
}

// A file whose name is not UTF-8 (as a file manager names it in a file: URL)
// is read by its very bytes; one on another machine is refused with a word.
TEST(AudioDropTarget, NamesAreTakenByteForByteAndOtherMachinesAreRefusedAloud)
{
    Harness h;
    const QByteArray folder = LocalPath::encode(h.dir.makeDir(QStringLiteral("in")));
    // The space after the escape ends it; a hexadecimal digit there would be read as part of the
    // same byte.
    const QByteArray name = "caf\xe9 take.wav"; // Latin-1, not UTF-8
    // Created through the system call with the raw bytes, so byte E9 reaches the file system as it
    // is. O_EXCL makes the call fail if the file already exists.
    const int fd = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "RIFF", 4), 4);
    ::close(fd);
    const QString path = LocalPath::decode(folder + '/' + name);
    // Each byte is encoded on its own while slashes are kept, so the name becomes
    // caf%E9%20take.wav. Building the URL from a QString would encode the text's UTF-8 form
    // instead.
    const QUrl url = QUrl::fromEncoded("file://" + (folder + '/' + name).toPercentEncoding("/"));

    QStringList reasons;
    // Collected at every change because the toast keeps only its latest content, and the refusal
    // is soon replaced by the other file's notices.
    QObject::connect(&h.toast, &DropResultToastViewModel::contentChanged, &h.toast,
                     [&] { reasons << h.toast.reason(); });
    ASSERT_TRUE(h.target.dropUrls({url, QUrl(QStringLiteral("file://otherhost/share/call.wav"))}));
    h.waitIdle();
    ASSERT_EQ(h.runs.runs.size(), 1u);
    // The library's copy keeps the name's bytes, and was made from that very file.
    const QByteArray copy = LocalPath::encode(h.runs.runs[0].path);
    // Compared as bytes, since the displayed text has already lost the original byte.
    EXPECT_TRUE(copy.startsWith(LocalPath::encode(h.dir.filePath(QStringLiteral("recordings/drop-import/")))))
        << copy.constData();
    EXPECT_TRUE(copy.endsWith('/' + name)) << copy.constData();
    EXPECT_EQ(RegularFile::readAll(h.runs.runs[0].path, 64), QByteArray("RIFF"));
    EXPECT_TRUE(QFileInfo::exists(path) || ::access((folder + '/' + name).constData(), F_OK) == 0)
        << "the original stays";
    // For display the byte that is not valid UTF-8 becomes U+FFFD; the title and the toasts show
    // this form, while the copy on disk keeps E9.
    EXPECT_EQ(h.runs.runs[0].title, QStringLiteral("caf\uFFFD take"));
    // The refusal comes first although its URL was second in the drop: it is settled before the
    // accepted file is announced as queued.
    const std::vector<std::pair<Kind, QString>> expected{{Kind::Failed, QStringLiteral("call.wav")},
                                                         {Kind::Queued, QStringLiteral("caf\uFFFD take.wav")},
                                                         {Kind::Success, QStringLiteral("caf\uFFFD take.wav")}};
    EXPECT_EQ(h.runs.toasts, expected);
    ASSERT_FALSE(reasons.isEmpty());
    EXPECT_EQ(reasons.front(), QStringLiteral("dropTarget.toast.failed.otherMachine"));
}
