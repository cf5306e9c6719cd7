// The schedule sheet's model over a real calendar folder in a temp dir: the
// settings' folder as calendar access, the entry written as one .ics with
// libical and read back through the calendar store (title, times, the notes'
// link decoded back to the title), and each failure kept on
// the open sheet with its banner. Then the new-memo screen's side: the sheet
// opens with the memo's name, and a saved event or Cancel closes it.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Screens/VoiceMemo/VoiceMemoFlowViewModel.h"
#include "Corvane/Screens/VoiceMemo/VoiceMemoScheduleViewModel.h"
#include "Corvane/VoiceMemos/VoiceMemoSchedule.h"
#include "Integrations/MeetingHooks/RealVoiceMemoCalendarWriter.h"
#include "Permissions/PermissionsSettings.h"
#include "Permissions/RealPermissionsService.h"
#include "Platform/Calendar/VdirCalendarStore.h"
#include "Platform/UserDefaults.h"

#include "support/FileWriteBlock.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QDir>
#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A calendar folder with one calendar, "memos", unless told otherwise.
struct CalendarFolder
{
    // Declared first because root is built from dir and memos from root, and members initialise in
    // declaration order.
    TempDir dir;
    QString root = dir.filePath(QStringLiteral("calendars"));
    QString memos = root + QStringLiteral("/memos");

    // With false, the root folder exists but holds no calendar. That separates "no calendar to
    // write to" from "no folder at all", which gives a different error.
    explicit CalendarFolder(bool withCalendar = true)
    {
        QDir().mkpath(root);
        if (withCalendar)
            dir.writeFile(QStringLiteral("calendars/memos/displayname"), "Memos");
    }
    // A missing memos folder lists as empty, so the "no calendar" row can use the same
    // nothing-was-written check as the others.
    QStringList entries() const { return QDir(memos).entryList({QStringLiteral("*.ics")}, QDir::Files); }
    QByteArray onlyEntry() const
    {
        // With no entry, value(0) is an empty string and the path names the folder itself. QFile
        // won't open that, so the result is an empty array. Callers assert that there is exactly
        // one entry first.
        QFile file(memos + QLatin1Char('/') + entries().value(0));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The sheet's model as the new-memo screen makes it, over the real access
// check and calendar writer, both reading the folder from the settings.
struct Sheet
{
    // Must stay above permissions and vm, which are built over this object. Members are destroyed
    // in reverse order, so the view model goes first and the settings last.
    TestUserDefaults defaults;
    RealPermissionsService permissions{*defaults, {[](const QUrl &) { return true; }, [] {}, [] {}}};
    // Both counters are bumped by callbacks that capture this, so a Sheet has to stay at the
    // address where it was constructed.
    int dismissed = 0;
    int settingsOpened = 0;
    std::unique_ptr<VoiceMemoScheduleViewModel> vm;

    Sheet(const QString &calendarFolder, const QString &title, const QDateTime &now)
    {
        useEnglishTexts();
        defaults->setValue(PermissionsSettings::calendarFolder, calendarFolder);
        UserDefaults &settings = *defaults;
        // The folder is looked up through the lambda when the writer asks for it, not copied here.
        // The captured reference stays valid because the settings object belongs to the Sheet.
        auto writer = std::make_shared<RealVoiceMemoCalendarWriter>(
            [&settings] { return settings.value(PermissionsSettings::calendarFolder); }, [] { return QString(); });
        auto schedule = std::make_shared<VoiceMemoSchedule>(VoiceMemoSchedule::Services{permissions, writer, *defaults,
                                                                                        [this] { ++settingsOpened; },
                                                                                        [this] { ++dismissed; }},
                                                            title, now);
        vm = std::make_unique<VoiceMemoScheduleViewModel>(std::move(schedule), *defaults);
    }
    // Saving finishes asynchronously, so results may be checked only after settle has returned
    // true. A sheet that can't be confirmed starts no save, and the wait simply ends.
    bool submit()
    {
        vm->submit();
        return settle(*vm);
    }
};

// A fixed clock makes the default times predictable. An hour after 09:10:30 is 10:10:30, which
// goes up to the next quarter: start 10:15, end 11:15.
const QDateTime kScheduleNow(QDate(2026, 3, 9), QTime(9, 10, 30), Qt::LocalTime);

} // namespace

// Each row builds a fresh folder and sheet, submits once, then takes one of two paths. Without a
// savedTitle the sheet must still be open and the folder empty; with one, the file is read back
// and compared.
TEST(VoiceMemoScheduleViewModel, SavesOrKeepsTheSheetOpenWithItsBanner)
{
    // The defaults describe a sheet that can be saved, so a row names only what differs.
    // Designated initialisers must follow the order of the fields, which matters when a field is
    // added.
    struct Row
    {
        const char *name;
        bool withCalendar = true;
        bool configured = true;
        bool blockWrites = false;
        QString title = QStringLiteral("Budget review");
        QString endText = {};    // empty: the default end
        QString savedTitle = {}; // empty: nothing is written
        QString error = {};      // the banner's case, empty: none
        bool canConfirm = true;
    };
    // Surrounding white space is trimmed from the saved title, while line breaks and the literal
    // backslash-n inside it survive. An end equal to the start, 10:15, is refused just like an
    // earlier one.
    const std::vector<Row> rows = {
        {.name = "valid", .savedTitle = QStringLiteral("Budget review")},
        // Text that would be structure in a calendar file stays text.
        {.name = "ics-like title",
         .title = QStringLiteral("  Q&A, 1+1; ü\nBEGIN:VEVENT\nSUMMARY:x \\n "),
         .savedTitle = QStringLiteral("Q&A, 1+1; ü\nBEGIN:VEVENT\nSUMMARY:x \\n")},
        {.name = "blank title", .title = QStringLiteral(" \n "), .savedTitle = QStringLiteral("Voice memo")},
        {.name = "end before start", .endText = QStringLiteral("2026-03-09 10:00"), .canConfirm = false},
        {.name = "end at start", .endText = QStringLiteral("2026-03-09 10:15"), .canConfirm = false},
        {.name = "end not a time", .endText = QStringLiteral("tomorrow"), .canConfirm = false},
        {.name = "no calendar", .withCalendar = false, .error = QStringLiteral("noDefaultCalendar")},
        {.name = "no folder chosen", .configured = false, .error = QStringLiteral("permissionRequired")},
        {.name = "unwritable", .blockWrites = true, .error = QStringLiteral("saveFailed")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CalendarFolder folder(row.withCalendar);
        Sheet sheet(row.configured ? folder.root : QString(), row.title, kScheduleNow);
        VoiceMemoScheduleViewModel &vm = *sheet.vm;
        EXPECT_EQ(vm.startText(), "2026-03-09 10:15");
        EXPECT_EQ(vm.endText(), "2026-03-09 11:15");
        if (!row.endText.isEmpty())
            vm.setEndText(row.endText);
        // This judges only what was typed. The rows with a missing calendar, no folder or blocked
        // writes can still be confirmed, and their failure appears only after submitting.
        EXPECT_EQ(vm.canConfirm(), row.canConfirm);

        // The block begins after the folder and settings are in place and ends right after the
        // submission, so that only the save itself meets it.
        std::optional<FileWriteBlock> block;
        if (row.blockWrites)
            block.emplace();
        ASSERT_TRUE(sheet.submit());
        block.reset();

        EXPECT_EQ(vm.scheduleError(), row.error);
        // Access is read by a submission; one that never ran leaves it undecided.
        EXPECT_EQ(vm.hasBanner(), !row.error.isEmpty() || !row.canConfirm);
        EXPECT_EQ(vm.bannerText().isEmpty(), !vm.hasBanner());
        EXPECT_FALSE(vm.isSubmitting());
        if (row.savedTitle.isEmpty()) {
            EXPECT_EQ(sheet.dismissed, 0) << "the sheet stays open";
            EXPECT_TRUE(folder.entries().isEmpty());
            // Compared with the untrimmed title: a failed submission must not tidy or replace the
            // text in the field.
            EXPECT_EQ(vm.title(), row.title) << "what was typed stays";
            EXPECT_EQ(vm.startText(), "2026-03-09 10:15");
            continue;
        }
        EXPECT_EQ(sheet.dismissed, 1);
        ASSERT_EQ(folder.entries().size(), 1);
        const QByteArray ics = folder.onlyEntry();
        const QList<QByteArray> lines = ics.split('\n');
        // The ics-like title contains its own BEGIN:VEVENT line. Had its line break been written
        // unescaped, a second match would turn up here. Trimming removes the carriage return that
        // split leaves on a line.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const QByteArray &line) { return line.trimmed() == "BEGIN:VEVENT"; }),
                  1)
            << ics.toStdString();
        const QList<CalendarOccurrence> read =
            VdirCalendarStore(folder.root).occurrences(kScheduleNow.addDays(-1), kScheduleNow.addDays(1));
        ASSERT_EQ(read.size(), 1);
        const CalendarOccurrence &entry = read.first();
        EXPECT_EQ(entry.title, row.savedTitle);
        EXPECT_EQ(entry.start, QDateTime(QDate(2026, 3, 9), QTime(10, 15), Qt::LocalTime));
        EXPECT_EQ(entry.end, QDateTime(QDate(2026, 3, 9), QTime(11, 15), Qt::LocalTime));
        ASSERT_TRUE(entry.notes);
        const qsizetype at = entry.notes->indexOf(QLatin1String("corvane://voice-memo/new?title="));
        ASSERT_GE(at, 0) << entry.notes->toStdString();
        // The link is taken up to the first space, so a title space must be encoded, as in
        // Budget%20review. trimmed drops a line break at the end; one left in the middle fails the
        // next check.
        const QString link = entry.notes->mid(at).section(QLatin1Char(' '), 0, 0).trimmed();
        EXPECT_FALSE(link.contains(QLatin1Char('\n')));
        // StrictMode rejects badly encoded characters, where the default tolerant mode would
        // repair them and hide the mistake.
        const QUrl url(link, QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << link.toStdString();
        // An unencoded ampersand would end the value early and turn "Q&A, 1+1" into "Q". QUrlQuery
        // leaves a plus sign as it is, so "1+1" comes back unchanged.
        EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("title"), QUrl::FullyDecoded), row.savedTitle);
    }
}

// Three states are told apart: no folder set is undecided and only informs, a set folder that
// doesn't exist is denied and warns, and an existing one is granted and shows no banner.
TEST(VoiceMemoScheduleViewModel, AccessDecidesTheBannerAndTheFooter)
{
    CalendarFolder folder;
    struct Row
    {
        QString calendarFolder;
        QString symbol;
        bool warning;
        bool openSettings;
    };
    const std::vector<Row> rows = {
        {QString(), QStringLiteral("info.circle"), false, false},
        {folder.dir.filePath(QStringLiteral("gone")), QStringLiteral("lock.shield"), true, true},
        {folder.root, QString(), false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.calendarFolder.toStdString());
        Sheet sheet(row.calendarFolder, QStringLiteral("Plan"), kScheduleNow);
        VoiceMemoScheduleViewModel &vm = *sheet.vm;
        // Even the row with a good folder starts out undecided, because building the model doesn't
        // read the access.
        EXPECT_EQ(vm.bannerSymbol(), "info.circle") << "until the access is read";
        vm.refreshPermission();
        ASSERT_TRUE(settle(vm));
        EXPECT_EQ(vm.bannerSymbol(), row.symbol);
        EXPECT_EQ(vm.hasBanner(), !row.symbol.isEmpty());
        EXPECT_EQ(vm.bannerIsWarning(), row.warning);
        EXPECT_EQ(vm.showsOpenSettings(), row.openSettings);
        if (row.openSettings) {
            vm.openSettings();
            EXPECT_EQ(sheet.settingsOpened, 1);
            // Besides calling the callback, openSettings stores the category in the defaults.
            EXPECT_EQ(sheet.defaults->value(AppSettings::settingsLastCategory), "recordMeetings");
            // A denied submission says so in the banner, and the sheet stays.
            ASSERT_TRUE(sheet.submit());
            EXPECT_EQ(vm.scheduleError(), "permissionDenied");
            // The error of the failed submission takes the banner over from the lock.shield shown
            // for denied access.
            EXPECT_EQ(vm.bannerSymbol(), "exclamationmark.circle");
            EXPECT_EQ(sheet.dismissed, 0);
        }
    }
}

TEST(VoiceMemoScheduleViewModel, MovingTheStartKeepsTheDurationAndBadTextChangesNoDate)
{
    CalendarFolder folder;
    // Here an hour after 08:50 is 09:50, which goes up to 10:00, so the default end is 11:00.
    Sheet sheet(folder.root, QStringLiteral("Plan"), QDateTime(QDate(2026, 3, 9), QTime(8, 50), Qt::LocalTime));
    VoiceMemoScheduleViewModel &vm = *sheet.vm;
    ASSERT_EQ(vm.startText(), "2026-03-09 10:00");
    // Stretches the memo from 60 to 90 minutes, so that moving the start to 14:00 must give 15:30
    // and not the default hour, 15:00.
    vm.setEndText(QStringLiteral("2026-03-09 11:30"));
    vm.setStartText(QStringLiteral("2026-03-09 14:00"));
    EXPECT_EQ(vm.endText(), "2026-03-09 15:30");
    EXPECT_EQ(vm.endDate(), QDateTime(QDate(2026, 3, 9), QTime(15, 30), Qt::LocalTime));

    // An end at the start: the next move of the start gives an hour.
    vm.setEndText(QStringLiteral("2026-03-09 14:00"));
    // A zero length can't be confirmed and isn't carried along either: the move to 09:00 falls
    // back to one hour and makes the sheet valid again.
    EXPECT_FALSE(vm.canConfirm());
    vm.setStartText(QStringLiteral("2026-03-10 09:00"));
    EXPECT_EQ(vm.endText(), "2026-03-10 10:00");
    EXPECT_TRUE(vm.canConfirm());

    // Half-typed text marks the field and leaves the dates alone.
    vm.setStartText(QStringLiteral("2026-03-10 1"));
    EXPECT_FALSE(vm.startTextValid());
    EXPECT_FALSE(vm.canConfirm());
    EXPECT_EQ(vm.startDate(), QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::LocalTime));
    EXPECT_EQ(vm.endText(), "2026-03-10 10:00");
    // Checked without waiting, since a submission that had started would show as busy at this
    // point.
    vm.submit();
    EXPECT_FALSE(vm.isBusy()) << "an invalid sheet saves nothing";
    vm.setStartText(QStringLiteral("2026-03-10 10:00"));
    EXPECT_TRUE(vm.startTextValid());
    // The duration comes from the last valid dates, 09:00 to 10:00, and not from the half-typed
    // text, so a start at 10:00 ends at 11:00.
    EXPECT_EQ(vm.endText(), "2026-03-10 11:00");
}

TEST(VoiceMemoScheduleViewModel, TheNewMemoScreenOpensItWithTheMemosNameAndASaveClosesIt)
{
    ScreenFixture fixture;
    CalendarFolder folder;
    fixture.defaults().setValue(PermissionsSettings::calendarFolder, folder.root);
    auto *memo = fixture.makeViewModel<VoiceMemoFlowViewModel>(QStringLiteral("voiceMemo"));
    ASSERT_NE(memo, nullptr);

    memo->openSchedule();
    ASSERT_NE(memo->scheduleViewModel(), nullptr);
    EXPECT_EQ(memo->scheduleViewModel()->title(), "Voice memo") << "an unnamed memo";
    memo->scheduleViewModel()->cancel();
    EXPECT_EQ(memo->scheduleViewModel(), nullptr);
    // Lets events left over from the cancelled sheet run before the next one is opened.
    drainEvents();

    memo->setRecordingName(QStringLiteral("  Standup notes"));
    memo->openSchedule();
    // A QPointer turns null when its object is destroyed, which lets the end of the test tell a
    // deleted sheet from one that was merely detached.
    QPointer<VoiceMemoScheduleViewModel> sheet = memo->scheduleViewModel();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), "  Standup notes") << "taken as typed";
    sheet->submit();
    // Waits on the memo's side, not on the sheet, because a successful save closes the sheet and
    // deletes it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo->scheduleViewModel() == nullptr; }, 10000));
    drainEvents();
    EXPECT_TRUE(sheet.isNull());
    ASSERT_EQ(folder.entries().size(), 1);
    // The name follows the colon directly, so the leading spaces that the open sheet kept were
    // trimmed when the event was written.
    EXPECT_TRUE(folder.onlyEntry().contains("SUMMARY:Standup notes"));
}
