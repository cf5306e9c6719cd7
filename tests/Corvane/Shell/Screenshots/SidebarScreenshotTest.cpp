// The sidebar on the test display over a real store file and the shell's
// coordinators: a detected call, three captures in progress, the open meeting
// and three people. Screenshots in the light and the dark scheme are kept
// under build/artefacts/shell for a person to look at; the rows, the empty
// sections, the faces and the red of Record and Stop are checked on them.

#include "Corvane/App/ScreenTable.h"
#include "Corvane/DesignSystem/DesignSystemEngine.h"
#include "Corvane/DesignSystem/Appearance/StudioAppearance.h"
#include "Corvane/DesignSystem/StudioFontRegistration.h"
#include "Corvane/Meetings/MeetingOpenStorage.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/DetectedCallsCoordinator.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Shell/SidebarViewModel.h"
#include "Models/Meeting.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Localization/Translations.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Corvane_ViewModelPlugin)
Q_IMPORT_QML_PLUGIN(Corvane_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Corvane_DesignSystemPlugin)

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Holds the store, the coordinators and the window for one test. Seeding comes first, then show(),
// and only then the helpers that look up items or grab the window, since they use the window
// pointer that show() sets.
class SidebarScreenshots : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite, and needs the application object to exist
    // already. The folder is made here because QImage::save() does not create missing folders.
    static void SetUpTestSuite()
    {
        StudioFontRegistration::registerFonts();
        installTranslations(*QCoreApplication::instance());
        QDir().mkpath(QStringLiteral(CORVANE_ARTEFACTS_DIR));
    }

    SidebarScreenshots()
        : container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                    ModelConfiguration::file(dir.filePath(QStringLiteral("Corvane.sqlite"))))
        , appearance(nullptr, nullptr)
    {
    }

    // The engine goes first: its window holds a plain pointer to the view model, which must
    // outlive the QML objects bound to it. The window pointer is not usable after this.
    void TearDown() override
    {
        engine.reset();
        sidebar.reset();
    }

    void seedStore()
    {
        ModelContext &context = container.mainContext();
        // Name, colour and number of segments. The rows differ on purpose in form: a colour with a
        // hash sign, one with a leading space and no hash sign, and none at all, with counts of
        // 12, 1234 and 0.
        const std::vector<std::tuple<QString, QString, int>> people{
            {QStringLiteral("Maya Lindqvist"), QStringLiteral("#6EA8FF"), 12},
            {QStringLiteral("Ada Okafor"), QStringLiteral(" 7eb88a"), 1234},
            {QStringLiteral("Jonas Berg"), QString(), 0},
        };
        for (const auto &[name, color, segments] : people) {
            auto speaker = Speaker::make(QUuid::createUuid(), name, color);
            context.insert(speaker);
            // Segments run from i to i + 1, so a speaker's segments follow each other without a
            // gap; a count of 0 leaves the speaker without any.
            for (int i = 0; i < segments; ++i)
                context.insert(
                    Segment::make(QUuid::createUuid(), i, i + 1, QString(), false, false, false, nullptr, speaker));
        }
        auto meeting = Meeting::make(QUuid::createUuid(), QStringLiteral("Quarterly planning"));
        context.insert(meeting);
        context.save();
        // The sidebar learns of the open meeting through this setting, so it has to be written
        // before show() builds the view model. The meeting is already saved when its ID is
        // encoded.
        defaults->setValue(ShellSettings::sidebarOpenLastMeetingID,
                           MeetingOpenStorage::encode(meeting->persistentModelID()));
    }

    // Fills the coordinators with one call and three recordings, and keeps the recordings' IDs for
    // looking up their rows.
    void seedCaptures()
    {
        calls.add({QStringLiteral("us.zoom.xos"), QStringLiteral("zoom"), std::nullopt, DetectedCall::Source::process,
                   QDateTime::currentDateTimeUtc(), std::nullopt});
        ActiveRecordingDescriptor memo;
        // Mode and state stay at the descriptor's defaults; the tests expect neither a Stop button
        // nor a transcribing mark on this row.
        memo.id = QUuid::createUuid();
        memo.elapsedSeconds = 65;
        ActiveRecordingDescriptor meeting;
        meeting.id = QUuid::createUuid();
        meeting.title = QStringLiteral("Design review");
        meeting.mode = ActiveRecordingDescriptor::Mode::meeting;
        meeting.state = ActiveRecordingDescriptor::State::paused();
        // 3900 seconds, just over an hour, next to the memo's 65 seconds, just over a minute, so
        // both lengths of elapsed time appear in the screenshot.
        meeting.elapsedSeconds = 65 * 60;
        ActiveRecordingDescriptor transcribing;
        transcribing.id = QUuid::createUuid();
        transcribing.mode = ActiveRecordingDescriptor::Mode::meeting;
        transcribing.state = ActiveRecordingDescriptor::State::transcribing(0.456);
        recordings.setRecordings({memo, meeting, transcribing});
        // The rows' object names end in the ID without braces, so the text kept here must have the
        // same form to find them.
        memoId = memo.id.toString(QUuid::WithoutBraces);
        meetingId = meeting.id.toString(QUuid::WithoutBraces);
        transcribingId = transcribing.id.toString(QUuid::WithoutBraces);
    }

    // With atOnce the sidebar exists when the window has loaded; with inSlices the window comes up
    // first and the sidebar is made afterwards, a part at a time.
    enum class Making { atOnce, inSlices };

    // Builds the view model and the window; false when the window did not
    // show (or, made in slices, the sidebar was not made).
    bool show(Making making = Making::atOnce)
    {
        // The view model is given the addresses of the fixture's own coordinators and context, so
        // what a test adds to them later, such as a detected call, can still reach the sidebar.
        sidebar = std::make_unique<SidebarViewModel>(coordinator, *defaults, ScreenTable::routes(),
                                                     SidebarViewModel::Sources{&recordings, &calls, &container.mainContext()});
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral(CORVANE_QML_DIR));
        installDesignSystem(*engine, &appearance);
        // Initial properties only affect objects loaded after this call, so they are set before
        // load().
        engine->setInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue(sidebar.get())},
                                      {QStringLiteral("madeInSlices"), making == Making::inSlices}});
        engine->load(QUrl::fromLocalFile(QStringLiteral(CORVANE_SIDEBAR_WINDOW_QML)));
        // load() reports no result; an empty list of root objects is the sign that the QML file
        // could not be made into a window.
        if (engine->rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        if (!window || !QTest::qWaitForWindowExposed(window))
            return false;
        if (making == Making::atOnce)
            return true;
        // Between the window's frames, as the application makes its views.
        engine->setIncubationController(window->incubationController());
        // The incubation controller has to be in place before this property starts the making of
        // the sidebar, as it is what drives the incubation from the window's frames. The item
        // appears some frames later, hence the wait.
        window->setProperty("makeSidebar", true);
        return QTest::qWaitFor([&] { return item(QStringLiteral("sidebar")) != nullptr; }, 30000);
    }

    // Adds the people with numbers from 0 to count - 1 and saves once at the end. Numbers are
    // padded to four digits, so 7 becomes "Person 0007" and sorting by name keeps the order of the
    // numbers up to 9999.
    void addPeople(int count)
    {
        ModelContext &context = container.mainContext();
        for (int i = 0; i < count; ++i) {
            lastPerson = Speaker::make(QUuid::createUuid(), QStringLiteral("Person %1").arg(i, 4, 10, QLatin1Char('0')),
                                       QStringLiteral("#7eb88a"));
            context.insert(lastPerson);
        }
        context.save();
    }

    // Counts the row items that exist, visible or not, including those a list keeps ready outside
    // its view. That is the number that shows whether rows are made for the whole library.
    qsizetype madeRows() const
    {
        QList<QQuickItem *> items;
        collect(window->contentItem(), items);
        return std::count_if(items.cbegin(), items.cend(), [](QQuickItem *candidate) {
            return candidate->objectName().startsWith(QLatin1String("sidebarPerson_"));
        });
    }

    // Switches the scheme, lets the event loop run so that the change can be drawn, then saves the
    // picture under `name`, replacing an earlier one. The returned image has the same pixels and
    // is what the colour checks read.
    QImage grab(const QString &name, StudioAppearance::SchemeOverride scheme)
    {
        appearance.setSchemeOverride(scheme);
        QTest::qWait(400);
        QImage image = window->grabWindow();
        image.save(QStringLiteral(CORVANE_ARTEFACTS_DIR "/%1.png").arg(name));
        return image;
    }

    // The item of that object name anywhere in the window's item tree
    // (delegates included), or null.
    QQuickItem *item(const QString &name) const { return find(window->contentItem(), name); }

    // Depth first, starting with `from` itself, so the first match in tree order wins. It follows
    // childItems() and not the QObject children, because delegates hang in the visual tree. `from`
    // must not be null.
    static QQuickItem *find(QQuickItem *from, const QString &name)
    {
        if (from->objectName() == name)
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }

    // Appends `from` and everything below it, a parent before its children. Hidden items are
    // included, so callers filter for what they need.
    static void collect(QQuickItem *from, QList<QQuickItem *> &into)
    {
        into.append(from);
        for (QQuickItem *child : from->childItems())
            collect(child, into);
    }

    // How many pixels of the item's area are drawn in `color` (each
    // component within 24).
    static int pixelsIn(const QImage &image, QQuickItem *found, const QColor &color)
    {
        // The grabbed image is in device pixels while items are measured in scene units. At a
        // ratio of 2, an item from y 10 to y 30 covers the image rows 20 to 59. The item has to
        // lie inside the window, as the loops do not clip to the image.
        const QRectF scene = found->mapRectToScene(QRectF(0, 0, found->width(), found->height()));
        const double ratio = image.devicePixelRatio();
        int count = 0;
        for (int y = int(scene.top() * ratio); y < int(scene.bottom() * ratio); ++y) {
            for (int x = int(scene.left() * ratio); x < int(scene.right() * ratio); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // The tolerance lets in pixels slightly blended at edges: for a red component of
                // 200, values from 176 to 224 count, and green and blue must fit as well.
                if (std::abs(pixel.red() - color.red()) <= 24 && std::abs(pixel.green() - color.green()) <= 24
                    && std::abs(pixel.blue() - color.blue()) <= 24)
                    ++count;
            }
        }
        return count;
    }

    // `y` is in the item's own coordinates: 0 gives its top edge in the scene, its height gives
    // the bottom edge.
    double sceneY(QQuickItem *found, double y = 0) const { return found->mapToScene(QPointF(0, y)).y(); }

    // The visible texts of the sidebar that are not in a Plex face, except
    // the avatars' initials.
    QStringList textsOutsidePlex() const
    {
        QStringList outside;
        QList<QQuickItem *> items;
        collect(item(QStringLiteral("sidebar")), items);
        for (QQuickItem *candidate : std::as_const(items)) {
            // inherits() also matches types derived from QQuickText. Hidden and empty texts are
            // skipped because nobody sees their font.
            if (!candidate->inherits("QQuickText") || !candidate->isVisible()
                || candidate->property("text").toString().isEmpty())
                continue;
            const QString parentType = candidate->parentItem() ? candidate->parentItem()->metaObject()->className()
                                                               : QString();
            // QML types get a generated suffix on their class name, so only the beginning can be
            // compared.
            if (parentType.startsWith(QLatin1String("StudioPersonAvatar")))
                continue;
            const QFont font = candidate->property("font").value<QFont>();
            // QFont::family() is the family asked for, not the one the system fell back to, so
            // this checks what the QML requests. The family is added to the text so that a failure
            // names both.
            if (!font.family().startsWith(QLatin1String("IBM Plex")))
                outside << candidate->property("text").toString() + QStringLiteral(" (") + font.family() + u')';
        }
        return outside;
    }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // folder outlives the store file's container, and the coordinators outlive the view model and
    // the engine that use them.
    TempDir dir;
    TestUserDefaults defaults;
    ModelContainer container;
    AppCoordinator coordinator;
    ActiveRecordingsCoordinator recordings;
    DetectedCallsCoordinator calls;
    StudioAppearance appearance;
    std::unique_ptr<SidebarViewModel> sidebar;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Owned by the engine; null until show() has loaded the window.
    QQuickWindow *window = nullptr;
    QString memoId;
    QString meetingId;
    QString transcribingId;
    // The last one addPeople() made, null before that; its ID tells which page a click on the last
    // row should open.
    std::shared_ptr<Speaker> lastPerson;
};

} // namespace

TEST_F(SidebarScreenshots, EverySectionInLightAndDark)
{
    seedStore();
    seedCaptures();
    ASSERT_TRUE(show());

    // One window serves both schemes, so the second pass also checks that a change of scheme at
    // run time reaches the items.
    for (const auto &[name, scheme] :
         {std::pair{QStringLiteral("sidebar-light"), StudioAppearance::SchemeOverride::Light},
          std::pair{QStringLiteral("sidebar-dark"), StudioAppearance::SchemeOverride::Dark}}) {
        SCOPED_TRACE(name.toStdString());
        const QImage image = grab(name, scheme);
        ASSERT_FALSE(image.isNull());

        // Person rows are numbered from 0, so with three people seeded the last of them is
        // sidebarPerson_2.
        for (const QString &shown :
             {QStringLiteral("sidebarDetectedCall_us.zoom.xos"), QStringLiteral("sidebarRecording_") + meetingId,
              QStringLiteral("sidebarOpenMeeting"), QStringLiteral("sidebarPerson_0"),
              QStringLiteral("sidebarPerson_2"), QStringLiteral("sidebarRow_home"),
              QStringLiteral("sidebarRow_recentlyDeleted")}) {
            QQuickItem *found = item(shown);
            ASSERT_NE(found, nullptr) << shown.toStdString();
            EXPECT_TRUE(found->isVisible()) << shown.toStdString();
            EXPECT_GT(found->height(), 0) << shown.toStdString();
        }

        // Record and Stop draw in the palette's red; Stop only on the
        // meeting that is still capturing, the ring on the transcribing one.
        QQuickItem *meetingRow = item(QStringLiteral("sidebarRecording_") + meetingId);
        QQuickItem *memoRow = item(QStringLiteral("sidebarRecording_") + memoId);
        QQuickItem *transcribingRow = item(QStringLiteral("sidebarRecording_") + transcribingId);
        // Checked before the searches below, which start from these rows and would otherwise
        // follow a null pointer.
        ASSERT_TRUE(meetingRow && memoRow && transcribingRow);
        EXPECT_FALSE(find(memoRow, QStringLiteral("sidebarStop"))->isVisible());
        EXPECT_FALSE(find(memoRow, QStringLiteral("sidebarTranscribing"))->isVisible());
        EXPECT_FALSE(find(transcribingRow, QStringLiteral("sidebarStop"))->isVisible());
        EXPECT_TRUE(find(transcribingRow, QStringLiteral("sidebarTranscribing"))->isVisible());
        for (QQuickItem *button :
             {item(QStringLiteral("sidebarRecord")), find(meetingRow, QStringLiteral("sidebarStop"))}) {
            ASSERT_NE(button, nullptr);
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_TRUE(button->isVisible());
            // The expected colour comes from the button itself: first it must be a red, with its
            // red component more than 60 above its green, then at least 20 pixels of the button's
            // area must be drawn in it. A symbol that has the colour but is not painted fails the
            // second check.
            const QColor red = button->property("symbolColor").value<QColor>();
            EXPECT_GT(red.red(), red.green() + 60);
            EXPECT_GE(pixelsIn(image, button, red), 20);
        }

        EXPECT_EQ(textsOutsidePlex(), QStringList());
    }
}

TEST_F(SidebarScreenshots, ThousandsOfPeopleMakeRowsOnlyForThoseInSight)
{
    constexpr int kPeople = 3000;
    addPeople(kPeople);
    // The persistent ID of this speaker gives the destination that the click at the end should
    // select.
    const std::shared_ptr<Speaker> last = lastPerson;
    ASSERT_TRUE(show());
    // The model may fill after the window is up, so the test waits for the full count. Counting
    // rows earlier could pass simply because few people had arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar->people()->rowCount() == kPeople; }, 10000));
    QTest::qWait(200);

    EXPECT_GT(madeRows(), 0);
    // Rows for 3000 people would exceed this bound thirty times, while the few that fit in the
    // window stay well below it.
    EXPECT_LT(madeRows(), 100) << "rows are made for the people in sight, not for all " << kPeople;
    EXPECT_NE(item(QStringLiteral("sidebarPerson_0")), nullptr);
    // Rows are named by index, so the last is sidebarPerson_2999; it must not exist before the
    // list is scrolled.
    EXPECT_EQ(item(QStringLiteral("sidebarPerson_%1").arg(kPeople - 1)), nullptr);

    // Scrolled to the end, the last person is there and opens its page.
    QQuickItem *list = item(QStringLiteral("sidebarPeople"));
    ASSERT_NE(list, nullptr);
    // The list is only known as a QQuickItem here, so its QML method is called by name.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    const QString lastName = QStringLiteral("sidebarPerson_%1").arg(kPeople - 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(lastName) != nullptr; }, 5000));
    QTest::qWait(100);
    // Scrolling must not add up rows either: those left behind have to be released or reused.
    EXPECT_LT(madeRows(), 100);
    QQuickItem *row = item(lastName);
    EXPECT_EQ(row->property("name").toString(), QStringLiteral("Person %1").arg(kPeople - 1));
    const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
    // A click below the window's edge would reach nothing, so the position is checked before the
    // mouse is used.
    ASSERT_LT(centre.y(), window->height()) << "the last row is in sight";
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    const SidebarDestination person = SidebarDestination::person(last->persistentModelID());
    // The click travels from the row through the view model to the coordinator, so the selection
    // is polled and not read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return coordinator.selection() == person; }, 2000));
    grab(QStringLiteral("sidebar-many-people"), StudioAppearance::SchemeOverride::Light);
}

// Made a slice at a time (the application's launch), the people list knows
// its height only once the sidebar's layout has run, after the rows it makes
// meanwhile: it must not make one for every person in the library first.
TEST_F(SidebarScreenshots, ThousandsOfPeopleMadeASliceAtATimeMakeRowsOnlyForThoseInSight)
{
    constexpr int kPeople = 3000;
    addPeople(kPeople);
    ASSERT_TRUE(show(Making::inSlices));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar->people()->rowCount() == kPeople; }, 10000));
    QQuickItem *loader = item(QStringLiteral("sidebarLoader"));
    ASSERT_NE(loader, nullptr);
    // show() returns as soon as the sidebar item is found, so the test waits for the loader to
    // report full progress and then a little longer for the layout before it counts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader->property("progress").toDouble() >= 1.0; }, 30000));
    QTest::qWait(200);

    EXPECT_GT(madeRows(), 0);
    EXPECT_LT(madeRows(), 100) << "rows are made for the people in sight, not for all " << kPeople;
    grab(QStringLiteral("sidebar-many-people-made-in-slices"), StudioAppearance::SchemeOverride::Dark);
}

TEST_F(SidebarScreenshots, EmptySectionsLeaveNoLabelAndNoSpace)
{
    // Nothing is seeded, so there are no calls, recordings, people or open meeting.
    ASSERT_TRUE(show());
    grab(QStringLiteral("sidebar-empty-light"), StudioAppearance::SchemeOverride::Light);
    for (const QString &section : {QStringLiteral("sidebarDetectedCalls"), QStringLiteral("sidebarActiveRecordings"),
                                   QStringLiteral("sidebarOpenMeetingSection")}) {
        // The sections do exist as items; it is their visibility that has to be off.
        QQuickItem *found = item(section);
        ASSERT_NE(found, nullptr);
        EXPECT_FALSE(found->isVisible()) << section.toStdString();
    }
    // The history label follows the queue row directly; the people label and
    // its plus button show with no people.
    QQuickItem *queue = item(QStringLiteral("sidebarRow_queue"));
    QQuickItem *history = item(QStringLiteral("sidebarSection_history"));
    ASSERT_TRUE(queue && history);
    // The bottom edge of the queue row equals the top edge of the history label, so the hidden
    // section between them takes no height and adds no spacing.
    EXPECT_DOUBLE_EQ(sceneY(queue, queue->height()), sceneY(history));
    QQuickItem *plus = item(QStringLiteral("sidebarAddPeople"));
    ASSERT_NE(plus, nullptr);
    EXPECT_TRUE(plus->isVisible());

    // A call detected later opens its section between the two.
    calls.add({QStringLiteral("com.microsoft.teams"), QStringLiteral("teams"), std::nullopt,
               DetectedCall::Source::process, QDateTime::currentDateTimeUtc(), std::nullopt});
    QTest::qWait(100);
    EXPECT_TRUE(item(QStringLiteral("sidebarDetectedCalls"))->isVisible());
    // The same distance was 0 above; more than 30 now means that the opened section has pushed the
    // history label down.
    EXPECT_GT(sceneY(history), sceneY(queue, queue->height()) + 30);
}
