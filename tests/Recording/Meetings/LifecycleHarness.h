#pragma once

// A meeting lifecycle over a real SQLite store file and a scripted recorder,
// with its events collected as they come.

#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Recording/Meetings/MeetingLifecycle.h"
#include "ScriptedMeetingRecorder.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QSet>

#include <memory>

namespace Corvane::Testing {

class LifecycleHarness
{
public:
    // Without `collectEvents` the lifecycle's one reader is left to the test.
    explicit LifecycleHarness(qint64 delay = 30, bool collectEvents = true)
        : storePath(dir.filePath(QStringLiteral("Corvane.sqlite")))
        , container(open())
        , recorder(std::make_shared<ScriptedMeetingRecorder>(dir.path()))
        , lifecycle(
              recorder, container->mainContext(), delay,
              [](const QString &id) -> std::optional<QString> {
                  if (id == QLatin1String("us.zoom.Zoom"))
                      return QStringLiteral("zoom");
                  if (id == QLatin1String("teams-for-linux"))
                      return QStringLiteral("teams");
                  if (id == QLatin1String("meet.web"))
                      return QStringLiteral("meet");
                  return std::nullopt;
              },
              [this](QString id) -> QCoro::Task<bool> { co_return runningApps.contains(id); })
    {
        if (collectEvents)
            collect();
    }

    std::unique_ptr<ModelContainer> open() const
    {
        return std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                ModelConfiguration::file(storePath));
    }

    ModelContext &context() const { return container->mainContext(); }

    // Rows as a fresh reader of the file sees them.
    template<typename R>
    std::vector<std::shared_ptr<R>> stored() const
    {
        reader = open();
        return reader->mainContext().fetch<R>();
    }

    // Makes the store refuse new rows of one table (as a full disk would).
    void refuseInserts(const QString &table)
    {
        SqliteDatabase other(storePath, SqliteDatabase::OpenMode::existingOnly);
        other.execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON \"%1\" BEGIN SELECT "
                                     "RAISE(ABORT, 'disk is full'); END")
                          .arg(table));
    }
    void acceptInserts(const QString &table)
    {
        SqliteDatabase other(storePath, SqliteDatabase::OpenMode::existingOnly);
        other.execute(QStringLiteral("DROP TRIGGER refuse_%1").arg(table));
    }

    template<typename Case>
    std::vector<Case> eventsOf() const
    {
        std::vector<Case> found;
        for (const auto &event : events) {
            if (const auto *match = std::get_if<Case>(&event))
                found.push_back(*match);
        }
        return found;
    }

    // Waits until an event of this kind has come.
    template<typename Case>
    bool waitFor(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        return waitUntil([&] { return !eventsOf<Case>().empty(); }, timeout);
    }

    TempDir dir;
    QString storePath;
    std::unique_ptr<ModelContainer> container;
    mutable std::unique_ptr<ModelContainer> reader;
    std::shared_ptr<ScriptedMeetingRecorder> recorder;
    QSet<QString> runningApps;
    MeetingLifecycle lifecycle;
    // Shared with the reader, which may be resumed after the harness is gone.
    std::shared_ptr<std::vector<MeetingLifecycleEvent>> collected =
        std::make_shared<std::vector<MeetingLifecycleEvent>>();
    std::vector<MeetingLifecycleEvent> &events = *collected;

private:
    void collect() { [[maybe_unused]] auto reading = read(lifecycle.events(), collected); }
    static QCoro::Task<void> read(AsyncChannel<MeetingLifecycleEvent> channel,
                                  std::shared_ptr<std::vector<MeetingLifecycleEvent>> into)
    {
        while (true) {
            auto receiving = channel.next();
            auto event = co_await std::move(receiving);
            if (!event)
                co_return;
            into->push_back(*event);
        }
    }
};

} // namespace Corvane::Testing
