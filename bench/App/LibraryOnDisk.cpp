/*
 * Fills a temporary home folder through the application's own settings, store and search index
 * code, then describes that folder as an environment for launched programs. The constructor for a
 * new profile writes the settings and hands its generated transcripts to the same routine that
 * later additions use: open the store, fill, save, index, close. Paths are found through the
 * process's XDG variables, so these point into the profile while such code runs and are put back
 * afterwards. The copying constructor works on the files alone and opens no store.
 */
#include "LibraryOnDisk.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/App/SingleInstance.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Integrations/Search/SearchIndexer.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/AppPaths.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/CorvaneProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>

#include <QStringList>
#include <QThread>

#include <random>
#include <utility>
#include <vector>

namespace Corvane::Bench {

namespace {

// Sets this process's XDG folders to the profile's while it lives, so that
// the app's own code writes the profile's files.
class UsingFolders
{
public:
    explicit UsingFolders(const QTemporaryDir &home)
    {
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            m_saved.emplace_back(name, qgetenv(name));
            // Cuts the folder's name out of the variable's: "XDG_DATA_HOME" loses its first four
            // characters, "DATA_HOME" is cut at the underscore, and "data" is left. environment()
            // and dataHome() spell the same names, so a change here must be made there too.
            const QString folder = QString::fromLatin1(name).mid(4).section(u'_', 0, 0).toLower();
            qputenv(name, home.filePath(folder).toLocal8Bit());
        }
    }
    ~UsingFolders()
    {
        for (const auto &[name, value] : m_saved) {
            // An unset variable was read as an empty value, so empty is restored by unsetting.
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

private:
    // The names are string literals, so the bare pointers stay valid.
    std::vector<std::pair<const char *, QByteArray>> m_saved;
};

const QStringList &words()
{
    // Drawn from by index modulo the list's size: adding or removing a word changes the text of
    // the library, but not its number of lines or their lengths.
    static const QStringList list{"budget", "river",  "we",     "should", "the",    "numbers", "studio", "plan",
                                  "year",   "team",   "meet",   "on",     "Monday", "about",   "launch", "it",
                                  "is",     "really", "going",  "to",     "take",   "a",       "while",  "and",
                                  "then",   "draft",  "notes",  "client", "call",   "review",  "later",  "agreed"};
    return list;
}

} // namespace

LibraryOnDisk::LibraryOnDisk(int transcripts, const Schema *schema)
    : m_schema(schema)
{
    // add() sets the folders again inside this scope; it saves and restores the profile's values,
    // and the process's own come back only when this object ends.
    UsingFolders folders(m_home);
    {
        UserDefaults defaults(UserDefaults::defaultFilePath());
        defaults.setValue(AppSettings::hasCompletedOnboarding, true);
        defaults.setValue(ShellSettings::modelPickerSheetDismissed, true);
    }
    // With 0 transcripts the fill does nothing, yet add() still creates and saves the store.
    add([this, transcripts](ModelContext &context) { addTranscripts(context, transcripts); });
}

// The schema is shared by pointer, not owned, and the segment count is carried over because
// nothing here reads it from the store.
LibraryOnDisk::LibraryOnDisk(CopyOf copy)
    : m_schema(copy.from.m_schema)
    , m_segments(copy.from.m_segments)
{
    QProcess cp;
    // The trailing "/." copies what the folder holds, not the folder itself, so "data" lands
    // directly under the new home.
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), copy.from.m_home.path() + QStringLiteral("/."), m_home.path()});
    // No time limit, since a large store may take long to copy; a cp that cannot start or fails
    // ends the bench.
    if (!cp.waitForFinished(-1) || cp.exitCode() != 0)
        qFatal("Cannot copy the profile %s: %s", qPrintable(copy.from.m_home.path()), cp.readAllStandardError().constData());
}

void LibraryOnDisk::add(const std::function<void(ModelContext &)> &fill)
{
    // Declared before the container, so the store is closed before the variables are put back.
    UsingFolders folders(m_home);
    std::unique_ptr<ModelContainer> container;
    if (m_schema) {
        AppPaths::ensureDir(AppPaths::appDataDir());
        container = std::make_unique<ModelContainer>(*m_schema, CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(ModelContainerFactory::storePath()));
    } else {
        container = ModelContainerFactory::makePersistentContainer();
    }
    fill(container->mainContext());
    // Also saves what the batches left over: of 1200 transcripts, addTranscripts saves after 500
    // and 1000, and the last 200 are saved here, before the index is caught up.
    container->mainContext().save();
    // A library that grew over months has its search index caught up; the
    // program's first launch over a store it never saw would otherwise
    // index it all before its first frame.
    SearchIndexer(*container).catchUp();
}

void LibraryOnDisk::addTranscripts(ModelContext &context, int transcripts)
{
    // The fixed seed gives the same lines, words and turns in each run; ids and dates differ. An
    // extra draw anywhere below shifts all that follow.
    std::mt19937 random(7);
    const QDateTime newest = QDateTime::currentDateTimeUtc();
    // Each transcript's voices are speakers of its own, as diarisation makes
    // them; CORVANE_BENCH_VOICES=shared gives the whole library two (to see
    // what start-up costs apart from the people it lists).
    const bool sharedVoices = qEnvironmentVariable("CORVANE_BENCH_VOICES") == QLatin1String("shared");
    std::shared_ptr<Speaker> ada;
    std::shared_ptr<Speaker> ben;
    for (int t = 0; t < transcripts; ++t) {
        // One every 105 minutes, going back from now: 10 000 of them span about 729 days.
        const QDateTime made = newest.addSecs(-qint64(t) * 6300);
        // With shared voices only the first round makes the pair, which later rounds reuse.
        if (!sharedVoices || !ada) {
            ada = Speaker::make(QUuid::createUuid(), QStringLiteral("Speaker 1"), QStringLiteral("#6EA8FF"));
            ben = Speaker::make(QUuid::createUuid(), QStringLiteral("Speaker 2"), QStringLiteral("#C98668"));
            context.insert(ada);
            context.insert(ben);
        }
        const int lines = 20 + int(random() % 61);
        auto recording = Recording::make();
        recording->setTitle(QStringLiteral("Recording %1").arg(transcripts - t));
        recording->setCreatedAt(made);
        context.insert(recording);
        auto transcript = Transcript::make(QUuid::createUuid(), made, QStringLiteral("en"), QStringLiteral("base"),
                                           TranscriptStatus::complete);
        context.insert(transcript);
        transcript->setRecording(recording);
        double start = 0;
        bool adaSpeaks = true;
        for (int i = 0; i < lines; ++i) {
            // A one in three chance to change speaker before each line, so a turn lasts three
            // lines on average.
            if (random() % 3 == 0)
                adaSpeaks = !adaSpeaks;
            const int count = 8 + int(random() % 7);
            QStringList text;
            for (int w = 0; w < count; ++w)
                text << words()[int(random() % words().size())];
            // 0.35 s a word: a line of 10 words lasts 3.5 s, and after the pause of 0.4 s the next
            // starts 3.9 s after it.
            const double length = 0.35 * count;
            auto segment = Segment::make(QUuid::createUuid(), start, start + length, text.join(u' ') + u'.');
            context.insert(segment);
            segment->setTranscript(transcript);
            segment->setSpeaker(adaSpeaks ? ada : ben);
            start += length + 0.4;
        }
        recording->setDurationSeconds(start);
        // Counted only here, so segments that a caller's own fill adds through add() are not in
        // segments().
        m_segments += lines;
        // In batches, as a library grows: one save of everything would hold
        // every object in memory at once.
        if (t % 500 == 499)
            context.save();
    }
}

// The bus name is the same for all profiles, so this matters even when the next launch uses
// another one. Running out of time is not reported: the helpers are ended all the same.
void LibraryOnDisk::waitUntilProgramGone() const
{
    QElapsedTimer clock;
    clock.start();
    while (QDBusConnection::sessionBus().interface()->isServiceRegistered(
               QString::fromLatin1(SingleInstance::defaultServiceName))
           && clock.elapsed() < 10'000)
        QThread::msleep(5);
    Testing::endProcessesUsingDataHome(dataHome());
}

QProcessEnvironment LibraryOnDisk::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"data", "config", "cache", "state"}) {
        environment.insert(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(name).toUpper()),
                           m_home.filePath(QString::fromLatin1(name)));
    }
    return environment;
}

} // namespace Corvane::Bench
