// The resolver reads real sidecar files in a temporary recordings folder.
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/Playback/MixedPlaybackResolver.h"

#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using Track = MixedRecordingMetadata::SourceTrack;

namespace {

// Each test gets its own folder and log, so the sidecars and messages of one test cannot satisfy
// another.
class MixedPlaybackResolverTest : public ::testing::Test
{
protected:
    // Returns the bare file name, which is the form resolve() takes together with a folder. The
    // start time is the same for each call; the fresh id is what tells several sidecars of one
    // test apart.
    QString writeSidecar(std::vector<Track> sources)
    {
        MixedRecordingMetadata metadata;
        metadata.id = QUuid::createUuid();
        metadata.startedAt = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
        metadata.sources = std::move(sources);
        metadata.write(dir.path());
        return metadata.fileName();
    }
    // Three bytes are enough, because the resolver answers with URLs and leaves decoding the audio
    // to playback.
    void touch(const QString &name)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("m4a");
    }
    QUrl urlOf(const QString &name) const { return QUrl::fromLocalFile(dir.filePath(name)); }

    QTemporaryDir dir;
    LogCapture log;
};

} // namespace

TEST_F(MixedPlaybackResolverTest, BothTracksOnDiskResolveToTheirUrls)
{
    touch(QStringLiteral("mic.m4a"));
    touch(QStringLiteral("sys.m4a"));
    // The third entry has an unknown side and its file is never created: it must neither count as
    // a track nor make the resolve fail.
    const QString sidecar = writeSidecar({{AudioSource::microphone, QStringLiteral("mic.m4a"), 0, 3},
                                          {AudioSource::systemAudio, QStringLiteral("sys.m4a"), 0.2, 2.8},
                                          {AudioSource::unknown, QStringLiteral("other.m4a"), 0, 1}});
    const auto tracks = MixedPlaybackResolver::resolve(sidecar, dir.path());
    ASSERT_TRUE(tracks);
    EXPECT_EQ(*tracks,
              (MixedPlaybackResolver::Tracks{urlOf(QStringLiteral("mic.m4a")), urlOf(QStringLiteral("sys.m4a"))}));
}

TEST_F(MixedPlaybackResolverTest, ALaterEntryForTheSameSideWins)
{
    // Both microphone files exist, so the choice of mic2.m4a can only come from the order of the
    // entries, not from mic1.m4a being absent.
    for (const char *name : {"mic1.m4a", "mic2.m4a", "sys.m4a"})
        touch(QString::fromLatin1(name));
    const QString sidecar = writeSidecar({{AudioSource::microphone, QStringLiteral("mic1.m4a"), 0, 3},
                                          {AudioSource::systemAudio, QStringLiteral("sys.m4a"), 0, 3},
                                          {AudioSource::microphone, QStringLiteral("mic2.m4a"), 0, 3}});
    const auto tracks = MixedPlaybackResolver::resolve(sidecar, dir.path());
    ASSERT_TRUE(tracks);
    EXPECT_EQ(tracks->micURL, urlOf(QStringLiteral("mic2.m4a")));
}

TEST_F(MixedPlaybackResolverTest, AnythingMissingAnswersNothingAndSaysWhy)
{
    touch(QStringLiteral("mic.m4a"));
    // Names a file that is on disk under the system side, so the only thing wrong is the absent
    // microphone entry.
    const QString systemOnly = writeSidecar({{AudioSource::systemAudio, QStringLiteral("mic.m4a"), 0, 3}});
    const QString empty = writeSidecar({});
    const QString trackGone = writeSidecar({{AudioSource::microphone, QStringLiteral("mic.m4a"), 0, 3},
                                            {AudioSource::systemAudio, QStringLiteral("deleted.m4a"), 0, 3}});
    QFile garbage(dir.filePath(QStringLiteral("broken.meta.json")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("{\"id\": 12");
    garbage.close();
    // A track that is a symbolic link out of the folder is never played.
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), dir.filePath(QStringLiteral("passwd.m4a"))));
    // The link has a plain name inside the folder and its target exists, so a check of the name or
    // of existence alone would accept it. Only following the link shows that it leads out.
    const QString linkedOut = writeSidecar({{AudioSource::microphone, QStringLiteral("mic.m4a"), 0, 3},
                                            {AudioSource::systemAudio, QStringLiteral("passwd.m4a"), 0, 3}});
    QFile huge(dir.filePath(QStringLiteral("huge.meta.json")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // 2,097,152 blanks: the file can be opened but holds no JSON value, and the decode message is
    // expected, not the read one.
    huge.write(QByteArray(2 * 1024 * 1024, ' '));
    huge.close();

    // Pairs a sidecar name with the reason that must be logged. The last two name sidecars that
    // exist, through a parent path and an absolute path. If those names were simply followed, the
    // first would end in "is not on disk" and the second in "missing a required source track"; the
    // read failure shows that they were turned away earlier.
    const struct
    {
        QString sidecar;
        QString logged;
    } cases[] = {
        {systemOnly, QStringLiteral("missing a required source track")},
        {empty, QStringLiteral("missing a required source track")},
        {trackGone, QStringLiteral("is not on disk")},
        {QStringLiteral("broken.meta.json"), QStringLiteral("resolve: sidecar decode failed for")},
        {QStringLiteral("absent.meta.json"), QStringLiteral("resolve: sidecar read failed for")},
        {linkedOut, QStringLiteral("lies outside the recordings folder")},
        {QStringLiteral("huge.meta.json"), QStringLiteral("resolve: sidecar decode failed for")},
        // Stored names never reach outside the recordings folder.
        {QStringLiteral("../") + QDir(dir.path()).dirName() + QStringLiteral("/") + trackGone,
         QStringLiteral("resolve: sidecar read failed for")},
        {dir.filePath(systemOnly), QStringLiteral("resolve: sidecar read failed for")},
    };
    for (const auto &c : cases) {
        // Several cases expect the same text, so a line left from an earlier case could hide a
        // missing one.
        log.clear();
        EXPECT_FALSE(MixedPlaybackResolver::resolve(c.sidecar, dir.path())) << c.sidecar.toStdString();
        EXPECT_TRUE(log.contains(c.logged))
            << c.sidecar.toStdString() << " logged: " << log.lines().join(u'\n').toStdString();
    }
}

TEST_F(MixedPlaybackResolverTest, TheDefaultFolderIsTheRecordingsFolderOfTheDataHome)
{
    // The expected path is built from XDG_DATA_HOME, so the variable has to be set in the test's
    // environment; the recordings folder hangs directly under it.
    EXPECT_EQ(MixedPlaybackResolver::defaultRecordingsDirectory(),
              qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Corvane/recordings"));
}
