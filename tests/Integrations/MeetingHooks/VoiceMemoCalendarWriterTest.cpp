// A scheduled voice memo's calendar entry, written as an .ics file into the
// calendar for new entries and read back with libical under its UID.
#include "Integrations/MeetingHooks/FakeVoiceMemoCalendarWriter.h"
#include "Integrations/MeetingHooks/RealVoiceMemoCalendarWriter.h"
#include "Platform/Calendar/VdirCalendarStore.h"

#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The times are fixed UTC instants, so comparing start and end does not depend on the time zone or
// the clock of the machine.
const VoiceMemoCalendarEvent kMemo{
    QStringLiteral("Voice memo: roadmap"), QDateTime(QDate(2026, 6, 1), QTime(9, 0), Qt::UTC),
    QDateTime(QDate(2026, 6, 1), QTime(9, 15), Qt::UTC), QStringLiteral("corvane://voice-memo/new?title=roadmap")};

// Builds a new store over the folder for each lookup, so the answer comes from the files and not
// from anything the writer still holds. The window reaches one day past the memo on both sides,
// from 31 May 09:00 to 2 June 09:15. An entry that landed in another calendar gives nullopt, just
// like one that was not written.
std::optional<CalendarOccurrence> readBack(const TempDir &dir, const QString &calendar, const QString &uid)
{
    const QList<CalendarOccurrence> all = VdirCalendarStore(dir.path())
                                              .occurrences(kMemo.startDate.addDays(-1), kMemo.endDate.addDays(1),
                                                           QSet<QString>{calendar});
    for (const CalendarOccurrence &o : all) {
        if (o.uid == uid)
            return o;
    }
    return std::nullopt;
}

} // namespace

TEST(RealVoiceMemoCalendarWriter, WritesAnEntryFoundAgainUnderTheReturnedId)
{
    TempDir dir;
    dir.writeFile(QStringLiteral("a-first/displayname"), "First");
    dir.writeFile(QStringLiteral("memos/displayname"), "Memos");
    QString chosen = QStringLiteral("memos");
    // The writer gets callables, not values. Changing `chosen` further down therefore reaches the
    // same writer at its next save.
    RealVoiceMemoCalendarWriter writer([&] { return dir.path(); }, [&] { return chosen; });

    const QString uid = runTask(writer.save(kMemo));
    const std::optional<CalendarOccurrence> entry = readBack(dir, QStringLiteral("memos"), uid);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title, kMemo.title);
    EXPECT_EQ(entry->start, kMemo.startDate);
    EXPECT_EQ(entry->end, kMemo.endDate);
    EXPECT_EQ(entry->notes, kMemo.notes);
    EXPECT_EQ(entry->location, std::nullopt);

    // Without notes there are none; without a chosen calendar the first one takes it.
    chosen.clear();
    VoiceMemoCalendarEvent bare = kMemo;
    bare.notes.reset();
    const QString second = runTask(writer.save(bare));
    // Only a-first is searched, so an entry written into memos would not be found here.
    const std::optional<CalendarOccurrence> bareEntry = readBack(dir, QStringLiteral("a-first"), second);
    ASSERT_TRUE(bareEntry);
    EXPECT_EQ(bareEntry->notes, std::nullopt);
}

TEST(RealVoiceMemoCalendarWriter, WithoutACalendarNothingIsWritten)
{
    TempDir dir;
    dir.writeFile(QStringLiteral("memos/displayname"), "Memos");
    struct Case
    {
        QString folder;
        QString calendar;
    };
    // In order: no folder, a folder that does not exist, and a real folder whose chosen calendar
    // is not in it. The last one differs from an empty choice: a named calendar that is absent is
    // an error and does not fall back to the first one.
    const Case cases[] = {{QString(), QString()},
                          {dir.filePath(QStringLiteral("missing")), QString()},
                          {dir.path(), QStringLiteral("work")}};
    for (const Case &c : cases) {
        RealVoiceMemoCalendarWriter writer([&] { return c.folder; }, [&] { return c.calendar; });
        try {
            runTask(writer.save(kMemo));
            ADD_FAILURE() << "saved";
        } catch (const VoiceMemoCalendarWriterError &error) {
            EXPECT_EQ(error.code(), VoiceMemoCalendarWriterErrorCode::noDefaultCalendar);
        }
    }
    // Only the third case points at this folder, so a fallback entry would show up here as a file.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("memos"))).entryList({QStringLiteral("*.ics")}, QDir::Files).size(), 0);
}

TEST(FakeVoiceMemoCalendarWriter, RecordsEveryEntryAndAnswersAsScripted)
{
    FakeVoiceMemoCalendarWriter fake(QStringLiteral("EV-1"));
    EXPECT_EQ(runTask(fake.save(kMemo)), QStringLiteral("EV-1"));
    EXPECT_EQ(runTask(fake.save(kMemo)), QStringLiteral("EV-1"));
    fake.setOutcome(VoiceMemoCalendarWriterError(VoiceMemoCalendarWriterErrorCode::saveFailed,
                                                 QStringLiteral("disk full"), ErrorDomain::storage));
    EXPECT_THROW(runTask(fake.save(kMemo)), VoiceMemoCalendarWriterError);
    // The count is three because the save that threw was recorded as well.
    EXPECT_EQ(fake.savedEvents().size(), 3);
}
