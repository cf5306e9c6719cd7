// The speaker name suggestions and the speakers pane of the settings window
// over a real SQLite library, with contacts read from a real vCard folder
// written by the test: a typed or contact-given name lands in the edit
// sheet's draft (Done saves it once, with the contact link); the contacts
// section follows the Contacts permission; a search waits for a pause in
// typing and drops stale results; the pane lists the speakers by name,
// follows renames and deletes, and stores the own-voice switch.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/Screens/People/SpeakerEditViewModel.h"
#include "Corvane/Screens/People/SpeakerNameSuggestViewModel.h"
#include "Corvane/Screens/People/SpeakersSettingsViewModel.h"
#include "Integrations/MeetingHooks/RealContactsAttendeeMatcher.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Permissions/FakePermissionsService.h"
#include "Permissions/PermissionsSettings.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include "support/Gate.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/ViewModelTesting.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// One vCard file of the contacts folder.
void writeCard(const QString &folder, const QString &file, const QString &body)
{
    // Each call overwrites or creates one card. The body must end its last property with CRLF,
    // because END:VCARD follows directly. A failed open returns from this helper alone, so the
    // caller goes on with the test already marked as failed.
    QFile out(folder + u'/' + file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("BEGIN:VCARD\r\nVERSION:3.0\r\n" + body.toUtf8() + "END:VCARD\r\n");
}

// Encodes a solid red square to PNG in memory. The buffer writes straight into `bytes`, so the
// array is complete once save() returns. Red is the colour the thumbnail check later looks for in
// the middle of the round photo.
QByteArray pngBase64()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64();
}

// Ada (a person with a photo), Adaptive Labs (an organisation card: no
// given name) and Adam, whose photo is not an image.
void writeContacts(const QString &folder)
{
    // The whole base64 text sits on one unfolded PHOTO line. This is also the one card with an
    // ORG, which the organisation check of the search results reads.
    writeCard(folder, QStringLiteral("ada.vcf"),
              QStringLiteral("UID:ada-1\r\nFN:Ada Lovelace\r\nN:Lovelace;Ada;;;\r\nORG:Analytical Engines\r\n"
                             "PHOTO;ENCODING=b;TYPE=PNG:")
                  + QString::fromLatin1(pngBase64()) + QStringLiteral("\r\n"));
    // Every part of N is empty, so choosing this card has to fall back to FN for the name.
    writeCard(folder, QStringLiteral("labs.vcf"), QStringLiteral("UID:labs-1\r\nFN:Adaptive Labs\r\nN:;;;;\r\n"));
    writeCard(
        folder, QStringLiteral("adam.vcf"),
        QStringLiteral("UID:adam-1\r\nFN:Adam Smith\r\nN:Smith;Adam;;;\r\nPHOTO;ENCODING=b;TYPE=PNG:aGVsbG8=\r\n"));
}

// The items under `root` (delegates too) with this object name.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    // Walks the visual tree depth first and leaves `root` itself out. The result follows the child
    // order of the items, not their place on screen, so a caller that needs a given order has to
    // sort.
    QList<QQuickItem *> found;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        found += itemsNamed(child, name);
    }
    return found;
}

// A contacts search that fails (an unreadable store).
class FailingMatcher final : public ContactsAttendeeMatcher
{
public:
    // The co_return after the throw is never reached, but it makes this function a coroutine. The
    // exception is therefore kept in the task and comes out where the task is awaited. Without it
    // the throw would leave the plain call instead.
    QCoro::Task<QList<ContactMatch>> searchContacts(QString) override
    {
        throw std::runtime_error("The contacts could not be read");
        co_return {};
    }
};

// A contacts search whose query "slow" waits for the gate and then fails;
// every other query reads the real folder at once.
class SlowFailingMatcher final : public ContactsAttendeeMatcher
{
public:
    explicit SlowFailingMatcher(std::shared_ptr<ContactsAttendeeMatcher> real)
        : m_real(std::move(real))
    {
    }
    // `query` is taken by value, so the coroutine frame holds its own copy while the search is
    // suspended at the gate.
    QCoro::Task<QList<ContactMatch>> searchContacts(QString query) override
    {
        if (query != QStringLiteral("slow")) {
            auto searching = m_real->searchContacts(query);
            co_return co_await std::move(searching);
        }
        // The search stays suspended here until the test opens the gate, which lets the test
        // finish a newer search first and only then have this one fail.
        co_await gate.wait();
        throw std::runtime_error("The contacts could not be read");
    }
    // Public so that the test can see from waiting() that the search has reached the gate, and can
    // open it at a chosen moment.
    Gate gate;

private:
    std::shared_ptr<ContactsAttendeeMatcher> m_real;
};

// Gives each test its own folder with a new database file, one saved speaker named "Speaker 1" and
// the three contact cards. Tests work on the container's main context and build their view models
// from `editor()` or directly from `matcher` and `granted`.
class SpeakerNames : public ::testing::Test
{
protected:
    // The speaker is saved here, so a later hasChanges() tells only of what the test itself did. A
    // fatal failure in this method, also one inside writeCard, keeps the test body from running.
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(path));
        ada = Speaker::make(QUuid::createUuid(), QStringLiteral("Speaker 1"), QStringLiteral("#4A90E2"));
        context().insert(ada);
        context().save();
        contactsFolder = dir.filePath(QStringLiteral("contacts"));
        ASSERT_TRUE(QDir().mkpath(contactsFolder));
        writeContacts(contactsFolder);
        // The matcher gets a function instead of a path, and the function reads `contactsFolder`
        // through `this` when it is called. The fixture must therefore outlive searches that use
        // it.
        matcher = std::make_shared<RealContactsAttendeeMatcher>([this] { return contactsFolder; });
    }

    ModelContext &context() { return container->mainContext(); }

    // Edits the same `ada` object the tests look at, in the main context. With the default empty
    // sources the sheet's suggestions have neither a permission service nor a contacts search, so
    // the contacts section stays hidden.
    std::unique_ptr<SpeakerEditViewModel> editor(SpeakerNameSources sources = {})
    {
        return std::make_unique<SpeakerEditViewModel>(context(), ada, std::move(sources));
    }

    // Types `text` into the contacts field and waits for the search it starts.
    static void search(SpeakerNameSuggestViewModel &suggest, const QString &text)
    {
        // The spy exists before the query is set, so the signal can't be missed. The wait covers
        // both the typing pause and the search. A timeout returns from this helper only, and the
        // calling test runs on.
        QSignalSpy finished(&suggest, &SpeakerNameSuggestViewModel::searchFinished);
        suggest.setContactsQuery(text);
        ASSERT_TRUE(finished.wait(5000));
    }

    ScreenFixture texts; // the application's English texts
    // Members are destroyed in reverse order, so the speaker and the container, which has its
    // database file in this folder, go before `dir` does.
    TempDir dir;
    QString path;
    QString contactsFolder;
    std::unique_ptr<ModelContainer> container;
    std::shared_ptr<Speaker> ada;
    std::shared_ptr<RealContactsAttendeeMatcher> matcher;
    // Holds contacts as already granted, so a test that uses it never has to call requestAccess().
    FakePermissionsService granted{{{PermissionKind::contacts, PermissionStatus::granted}}};
};

} // namespace

// Follows a typed name through its three stages: the field's raw text, the sheet's trimmed draft,
// and the stored record that changes only with save().
TEST_F(SpeakerNames, ATypedNameIsTrimmedIntoTheDraftAndSavedOnlyByDone)
{
    // The link is stored before the sheet opens, so the last check can tell a kept link from one
    // that was never there.
    ada->setContactIdentifier(QStringLiteral("old-contact"));
    context().save();
    auto edit = editor();
    SpeakerNameSuggestViewModel *suggest = edit->nameSuggest();
    ASSERT_NE(suggest, nullptr);
    EXPECT_EQ(suggest->draftName(), QStringLiteral("Speaker 1")) << "the field starts with the current name";
    EXPECT_TRUE(suggest->canSave());
    EXPECT_FALSE(suggest->showsContacts()) << "no contacts without the permission and the search";

    QSignalSpy chosen(suggest, &SpeakerNameSuggestViewModel::chosen);
    // Spaces, tabs and newlines alone don't count as a name, while one other character is enough:
    // " x " can be saved although it has spaces around it.
    const std::pair<const char *, bool> blanks[] = {{"", false}, {"   ", false}, {" \n\t", false}, {" x ", true}};
    for (const auto &[text, canSave] : blanks) {
        SCOPED_TRACE(text);
        suggest->setDraftName(QString::fromUtf8(text));
        EXPECT_EQ(suggest->canSave(), canSave);
    }
    // The table's last row left " x " in the field, which would be applied. The field has to be
    // blank again for the next check to mean anything.
    suggest->setDraftName(QStringLiteral("   "));
    suggest->saveTypedName();
    EXPECT_EQ(chosen.count(), 0) << "a blank name is never applied";

    suggest->setDraftName(QStringLiteral("  Grace Hopper \n"));
    suggest->saveTypedName();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(edit->name(), QStringLiteral("Grace Hopper"));
    // applySuggestion has changed the sheet's draft alone. The speaker keeps its old name and the
    // context has nothing to save until edit->save() runs.
    EXPECT_EQ(ada->name(), QStringLiteral("Speaker 1")) << "the record waits for Done";
    EXPECT_FALSE(context().hasChanges());

    ASSERT_TRUE(edit->save());
    // A second container over the same file reads what was written to disk, not the objects the
    // first context still holds in memory.
    ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                          ModelConfiguration::file(path));
    const auto stored = reader.mainContext().fetch<Speaker>();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front()->name(), QStringLiteral("Grace Hopper"));
    EXPECT_EQ(stored.front()->contactIdentifier(), QStringLiteral("old-contact")) << "a typed name keeps the link";
}

// Attendee names take the same route into the sheet as typed names, through `chosen`, but without
// trimming. The test builds the suggestion model itself because the sheet's own model has no
// attendees.
TEST_F(SpeakerNames, AnAttendeeNameIsAppliedExactlyAsOfferedAndTheEditSheetOffersNone)
{
    ada->setContactIdentifier(QStringLiteral("old-contact"));
    context().save();
    auto edit = editor();
    EXPECT_TRUE(edit->nameSuggest()->attendeeNames().isEmpty()) << "the edit sheet knows no meeting";

    const QStringList offered{QStringLiteral("Ada Lovelace"), QStringLiteral(" Grace "), QStringLiteral("Grace")};
    // " Grace " and "Grace" differ only in spaces and both stay in the list, so a pick has to
    // match one of them character by character.
    SpeakerNameSuggestViewModel suggest(QStringLiteral("Speaker 1"), {}, offered);
    EXPECT_EQ(suggest.attendeeNames(), offered) << "in the given order, neither trimmed nor merged";
    // `chosen` carries the name and a contact identifier, and applySuggestion puts them into the
    // sheet's draft. With this connection the separate model acts on `edit` as the sheet's own
    // model would.
    QObject::connect(&suggest, &SpeakerNameSuggestViewModel::chosen, edit.get(),
                     &SpeakerEditViewModel::applySuggestion);
    QSignalSpy chosen(&suggest, &SpeakerNameSuggestViewModel::chosen);
    // The rows build on each other. After " Grace " and "Ada Lovelace", the pick "Nobody" must
    // leave "Ada Lovelace" in the draft, and so must "ada lovelace", since the case differs from
    // the offered name.
    const std::pair<const char *, const char *> picks[] = {
        {" Grace ", " Grace "}, // spaces kept: the pill's name unchanged
        {"Ada Lovelace", "Ada Lovelace"},
        {"Nobody", "Ada Lovelace"}, // not offered: nothing changes
        {"ada lovelace", "Ada Lovelace"},
    };
    for (const auto &[pick, draft] : picks) {
        SCOPED_TRACE(pick);
        suggest.chooseAttendee(QString::fromUtf8(pick));
        EXPECT_EQ(edit->name(), QString::fromUtf8(draft));
    }
    // Of the four picks only the two offered names emit the signal. A rejected pick is silent, not
    // an emission with an empty name.
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(0).at(1).toString(), QString()) << "an attendee links no contact";

    ASSERT_TRUE(edit->save());
    EXPECT_EQ(ada->name(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(ada->contactIdentifier(), QStringLiteral("old-contact")) << "an attendee name keeps the link";
}

// Takes a contact all the way: read the permission, search the folder, show rows, choose one,
// save. A choice sets both the name and the link in the draft, unlike a typed or attendee name,
// which leaves the link alone.
TEST_F(SpeakerNames, AContactFromTheVCardFolderNamesAndLinksTheSpeaker)
{
    auto edit = editor({&granted, matcher});
    SpeakerNameSuggestViewModel *suggest = edit->nameSuggest();
    ASSERT_TRUE(suggest->showsContacts());
    EXPECT_EQ(suggest->contactsStatus(), SpeakerNameSuggestViewModel::ContactsStatus::NotDetermined)
        << "until the status is read";
    // The status may change while start() runs or only later in the event loop. The spy is
    // therefore made first, and the check accepts a signal already counted before it waits for
    // one.
    QSignalSpy status(suggest, &SpeakerNameSuggestViewModel::contactsStatusChanged);
    suggest->start();
    ASSERT_TRUE(status.count() > 0 || status.wait(2000));
    EXPECT_EQ(suggest->contactsStatus(), SpeakerNameSuggestViewModel::ContactsStatus::Granted);

    RowListModel &results = *suggest->contactResults();
    const auto checked = checkListModel(results);
    // "ada" occurs in Ada, Adaptive and Adam, but the "l" of the second word occurs only in
    // Lovelace and Labs, which leaves two of the three cards.
    search(*suggest, QStringLiteral("ada l"));
    ASSERT_EQ(results.count(), 2) << "Ada Lovelace and Adaptive Labs, not Adam Smith";
    // The order of the two rows isn't assumed. The index of Ada's row is looked up by its key, and
    // the other row is then 1 - lovelace.
    const int lovelace = results.keyAt(0) == QStringLiteral("ada-1") ? 0 : 1;
    EXPECT_EQ(results.value(lovelace, "displayName").toString(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(results.value(lovelace, "organizationName").toString(), QStringLiteral("Analytical Engines"));
    // The photo comes round: its colour in the middle, nothing in the corners.
    const QString thumbnail = results.value(lovelace, "thumbnail").toString();
    ASSERT_TRUE(thumbnail.startsWith(QStringLiteral("data:image/png;base64,"))) << thumbnail.left(40).toStdString();
    // The part after the first comma of the data URL is the base64 image, decoded here to look at
    // single pixels.
    const QImage round = QImage::fromData(QByteArray::fromBase64(thumbnail.section(u',', 1).toLatin1()));
    ASSERT_EQ(round.size(), QSize(64, 64));
    // The 4x4 photo has been scaled to 64x64 and cut to a circle of radius 32. Pixel (1, 1) lies
    // about 43 from the centre, so it is outside the circle and fully transparent, as is (62, 62)
    // in the opposite corner.
    EXPECT_EQ(round.pixelColor(32, 32), QColor(Qt::red));
    EXPECT_EQ(round.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(round.pixelColor(62, 62).alpha(), 0);
    EXPECT_EQ(results.value(1 - lovelace, "displayName").toString(), QStringLiteral("Adaptive Labs"));
    EXPECT_EQ(results.value(1 - lovelace, "thumbnail").toString(), QString());

    search(*suggest, QStringLiteral("adam"));
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(results.value(0, "thumbnail").toString(), QString()) << "a photo that is no image shows the symbol";

    // A person's card gives the given name alone; an organisation's its display name.
    const std::tuple<const char *, const char *, const char *, const char *> choices[] = {
        {"ada lo", "ada-1", "Ada", "ada-1"},
        {"adaptive", "labs-1", "Adaptive Labs", "labs-1"},
    };
    for (const auto &[query, identifier, name, link] : choices) {
        SCOPED_TRACE(query);
        // Only a contact in the current results can be chosen, so each choice needs its own search
        // first. The spy is made after it and counts this one choice.
        search(*suggest, QString::fromUtf8(query));
        QSignalSpy chosen(suggest, &SpeakerNameSuggestViewModel::chosen);
        suggest->chooseContact(QString::fromUtf8(identifier));
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(edit->name(), QString::fromUtf8(name));
        EXPECT_EQ(edit->contactIdentifier(), QString::fromUtf8(link));
    }
    // The list still holds the result of "adaptive" here. An identifier outside it is ignored, and
    // the draft keeps the name and link of the choice before.
    suggest->chooseContact(QStringLiteral("not-listed"));
    EXPECT_EQ(edit->name(), QStringLiteral("Adaptive Labs")) << "only a listed contact can be chosen";

    ASSERT_TRUE(edit->save());
    EXPECT_EQ(ada->name(), QStringLiteral("Adaptive Labs"));
    EXPECT_EQ(ada->contactIdentifier(), QStringLiteral("labs-1"));
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(SpeakerNames, TypingSearchesOnceAfterThePauseAndAStaleOrFailedSearchShowsNothingOld)
{
    SpeakerNameSuggestViewModel suggest(QStringLiteral("Speaker 1"), {&granted, matcher});
    const auto checked = checkListModel(*suggest.contactResults());
    QSignalSpy finished(&suggest, &SpeakerNameSuggestViewModel::searchFinished);
    // The loop doesn't return to the event loop between two texts, so no typing pause can end in
    // between. Each text replaces the one before, and the search that follows sees "ada lo", which
    // matches Ada Lovelace alone.
    for (const char *text : {"a", "ad", "ada", "ada l", "ada lo"})
        suggest.setContactsQuery(QString::fromUtf8(text));
    ASSERT_TRUE(finished.wait(5000));
    // This wait is meant to time out. Twice the pause is long enough for a second search to have
    // started, had an earlier text left one pending.
    EXPECT_FALSE(finished.wait(SpeakerNameSuggestViewModel::kDebounceMilliseconds * 2)) << "one search, not four";
    ASSERT_EQ(suggest.contactResults()->count(), 1);
    EXPECT_EQ(suggest.contactResults()->value(0, "identifier").toString(), QStringLiteral("ada-1"));

    // Clearing the field empties the list after the pause (a blank query matches nobody).
    search(suggest, QString());
    EXPECT_EQ(suggest.contactResults()->count(), 0);

    // A failing store empties the list; the picker itself shows no error.
    SpeakerNameSuggestViewModel failing(QString(), {&granted, std::make_shared<FailingMatcher>()});
    // searchFinished is emitted for a failed search too, and the helper relies on that: without
    // the signal it would run into its timeout.
    search(failing, QStringLiteral("ada"));
    EXPECT_EQ(failing.contactResults()->count(), 0);
    EXPECT_TRUE(failing.errorMessage().isEmpty());
}

// Two searches overlap here. The older one hangs at the gate while the newer one fills the list,
// then the older one ends with an error that must not touch the rows.
TEST_F(SpeakerNames, AnOlderSearchThatFailsLateLeavesTheNewerResults)
{
    auto slow = std::make_shared<SlowFailingMatcher>(matcher);
    SpeakerNameSuggestViewModel suggest(QStringLiteral("Speaker 1"), {&granted, slow});
    const auto checked = checkListModel(*suggest.contactResults());
    suggest.setContactsQuery(QStringLiteral("slow"));
    // The first search has to be at the gate before the next text is set. If the text changed
    // during the typing pause, "slow" would be replaced before it was ever searched and nothing
    // would overlap.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slow->gate.waiting() == 1; }, 5000)) << "the first search is under way";
    // "ada" alone also finds Adaptive Labs and Adam Smith.
    search(suggest, QStringLiteral("ada lo"));
    ASSERT_EQ(suggest.contactResults()->count(), 1);

    // Made after the newer search has ended, so the signal it waits for can only come from the
    // older one. A stale search still reports its end, though its outcome is dropped.
    QSignalSpy finished(&suggest, &SpeakerNameSuggestViewModel::searchFinished);
    slow->gate.open();
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_EQ(suggest.contactResults()->count(), 1) << "the stale failure wiped the newer results";
    EXPECT_EQ(suggest.contactResults()->value(0, "identifier").toString(), QStringLiteral("ada-1"));
}

TEST_F(SpeakerNames, TheContactsSectionFollowsThePermission)
{
    // `stored` is what the permission service holds at the start, with nullopt meaning no entry at
    // all. `shown` is expected after start(), `afterRequest` after requestAccess().
    struct Case
    {
        const char *name;
        std::optional<PermissionStatus> stored;
        SpeakerNameSuggestViewModel::ContactsStatus shown;
        SpeakerNameSuggestViewModel::ContactsStatus afterRequest;
    };
    using S = SpeakerNameSuggestViewModel::ContactsStatus;
    const Case cases[] = {
        {"not asked: a request grants", std::nullopt, S::NotDetermined, S::Granted},
        {"refused: a request changes nothing", PermissionStatus::denied, S::Denied, S::Denied},
        {"restart needed counts as granted", PermissionStatus::restartRequired, S::Granted, S::Granted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QHash<PermissionKind, PermissionStatus> states;
        if (c.stored)
            states.insert(PermissionKind::contacts, *c.stored);
        // Each case gets its own service, so a grant from one case can't reach the next. The view
        // model takes a pointer to it, and being declared later it is destroyed first.
        FakePermissionsService permissions(states);
        SpeakerNameSuggestViewModel suggest(QString(), {&permissions, matcher});
        suggest.start();
        // start() and requestAccess() finish in the event loop, so the status is compared only
        // once the model is no longer busy.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !suggest.isBusy(); }));
        EXPECT_EQ(suggest.contactsStatus(), c.shown);
        // Opening settings does not read the status again.
        suggest.openSettings();
        EXPECT_EQ(suggest.contactsStatus(), c.shown);
        suggest.requestAccess();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !suggest.isBusy(); }));
        EXPECT_EQ(suggest.contactsStatus(), c.afterRequest);
    }
    // Without the search there is no contacts section.
    SpeakerNameSuggestViewModel noSearch(QString(), {&granted, nullptr});
    EXPECT_FALSE(noSearch.showsContacts());
}

TEST_F(SpeakerNames, ThePaneListsSpeakersByNameAndFollowsRenamesAndDeletes)
{
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    // The names cover the cases of sorting and display: an empty one, one of spaces only, and two
    // ordinary ones. They are inserted in a different order from the one expected in the list.
    auto zed = Speaker::make(QUuid::createUuid(), QStringLiteral("Zed"), QStringLiteral("red"),
                             QStringLiteral("mic.fill"));
    auto blank = Speaker::make(QUuid::createUuid(), QStringLiteral("  "), QStringLiteral("#12345"));
    auto unnamed = Speaker::make(QUuid::createUuid(), QString(), QStringLiteral("#34C759"));
    for (const auto &speaker : {zed, blank, unnamed})
        context().insert(speaker);
    // One segment goes to `ada` (i = 0) and one to `zed` (i = 1). The two other speakers have
    // none, so the count text is seen both as "1 segment" and as "0 segments".
    for (int i = 0; i < 2; ++i) {
        auto segment = Segment::make(QUuid::createUuid(), i, i + 1, QStringLiteral("line"));
        context().insert(segment);
        segment->setSpeaker(i == 0 ? ada : zed);
    }
    context().save();

    SpeakersSettingsViewModel pane(defaults, context());
    RowListModel &rows = *pane.speakers();
    const auto checked = checkListModel(rows);
    ASSERT_EQ(rows.count(), 4);
    // Rows are sorted by the stored name, not by the text shown. The empty name comes first
    // although its row reads "Unnamed speaker", which would otherwise stand between "Speaker 1"
    // and "Zed". A name of spaces is shown as it is.
    const std::tuple<const char *, const char *, int> expected[] = {
        {"Unnamed speaker", "0 segments", 0},
        {"  ", "0 segments", 0},
        {"Speaker 1", "1 segment", 1},
        {"Zed", "1 segment", 1},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.value(i, "name").toString(), QString::fromUtf8(std::get<0>(expected[i])));
        EXPECT_EQ(rows.value(i, "countText").toString(), QString::fromUtf8(std::get<1>(expected[i])));
        EXPECT_EQ(rows.value(i, "segmentCount").toInt(), std::get<2>(expected[i]));
    }

    // Renaming Zed to a name that sorts first moves its row to the top.
    SpeakerEditViewModel *edit = pane.editor(uuidText(zed->id()));
    ASSERT_NE(edit, nullptr);
    // The sheet's setName() keeps the leading space. Trimming belongs to the suggestion field, so
    // the row reads " Aaron". The list is already in its new order when save() returns, with no
    // reload by the test.
    edit->setName(QStringLiteral(" Aaron"));
    ASSERT_TRUE(edit->save());
    // The empty and the blank names still sort before it.
    EXPECT_EQ(rows.value(2, "name").toString(), QStringLiteral(" Aaron"));
    EXPECT_EQ(rows.value(3, "name").toString(), QStringLiteral("Speaker 1"));

    // Deleting every speaker leaves the empty list.
    for (const auto &speaker : {ada, zed, blank, unnamed}) {
        SpeakerEditViewModel *editor = pane.editor(uuidText(speaker->id()));
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->deleteSpeaker());
    }
    EXPECT_EQ(rows.count(), 0);
    // An unknown identifier and a text that is no identifier at all both give null, so a caller
    // has to check the pointer.
    EXPECT_EQ(pane.editor(uuidText(zed->id())), nullptr) << "a deleted speaker has no editor";
    EXPECT_EQ(pane.editor(QStringLiteral("not an id")), nullptr);
}

TEST_F(SpeakerNames, TheOwnVoiceSwitchIsOnUntilTurnedOffAndIsStored)
{
    const QString file = dir.filePath(QStringLiteral("defaults.json"));
    {
        // The inner block destroys the first settings object before a second one opens the same
        // file. The value read there comes from disk, not from memory shared with the pane.
        UserDefaults defaults(file);
        SpeakersSettingsViewModel pane(defaults, context());
        EXPECT_TRUE(pane.autoDetectYou()) << "an absent key counts as on";
        QSignalSpy changed(&pane, &SpeakersSettingsViewModel::autoDetectYouChanged);
        pane.setAutoDetectYou(false);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_FALSE(defaults.value(PipelineSettings::autoDetectYou));
    }
    UserDefaults reread(file);
    EXPECT_FALSE(reread.value(PipelineSettings::autoDetectYou)) << "stored in the settings file";
    SpeakersSettingsViewModel pane(reread, context());
    pane.setAutoDetectYou(true);
    EXPECT_TRUE(reread.value(PipelineSettings::autoDetectYou));
}

// Goes through the real settings window once per row and grabs a picture of the pane, the empty
// pane or the open name picker. Each row has its own fixture, so no settings or speakers carry
// over.
TEST(SpeakerNamesScreens, TheSpeakersPaneInTheSettingsWindowWithItsEditSheetAndNameSuggestions)
{
    struct Row
    {
        const char *name;
        ScreenFixture::Scheme scheme;
        bool suggest;
        bool empty;
    };
    const Row rows[] = {
        {"settings-speakers-900x600-light", ScreenFixture::Scheme::light, false, false},
        {"settings-speakers-900x600-dark", ScreenFixture::Scheme::dark, false, false},
        {"settings-speakers-empty-900x600-dark", ScreenFixture::Scheme::dark, false, true},
        {"speaker-name-suggest-900x600-light", ScreenFixture::Scheme::light, true, false},
        {"speaker-name-suggest-900x600-dark", ScreenFixture::Scheme::dark, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        TempDir contacts;
        writeContacts(contacts.path());
        // Both settings are written before the window is shown: the first points the contacts
        // search at the test's cards, the second makes the window open on the speakers pane.
        fixture.defaults().setValue(PermissionsSettings::contactsFolder, contacts.path());
        fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("people"));
        if (!row.empty) {
            ModelContext &context = fixture.store().mainContext();
            context.insert(Speaker::make(QUuid::createUuid(), QStringLiteral("Grace Hopper"), QStringLiteral("#F5A623"),
                                         QStringLiteral("mic.fill")));
            context.insert(Speaker::make(QUuid::createUuid(), QStringLiteral("Ada"), QStringLiteral("#4A90E2")));
            context.save();
        }
        auto *pane = fixture.makeViewModel<SpeakersSettingsViewModel>(QStringLiteral("settings.people"));
        ASSERT_NE(pane, nullptr) << "the settings window has a speakers pane";
        QQuickItem *view = fixture.show(QStringLiteral("settings"), {900, 600}, row.scheme);
        ASSERT_NE(view, nullptr);
        // The pane's items appear only after the window has loaded it. The own-voice switch is
        // there with and without speakers, so it serves as the sign for every row.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.item(QStringLiteral("speakersAutoDetectYou")) != nullptr; }));
        if (row.empty) {
            QQuickItem *empty = fixture.item(QStringLiteral("speakersEmpty"));
            ASSERT_NE(empty, nullptr);
            EXPECT_TRUE(empty->isVisible());
        }
        if (row.suggest) {
            QQuickItem *first = fixture.item(QStringLiteral("speakerRow"));
            ASSERT_NE(first, nullptr);
            // Emits the row's signal by name, which needs no screen position. The sheet then opens
            // over time, so its `opened` property is awaited before anything inside it is used.
            QMetaObject::invokeMethod(first, "clicked");
            auto *sheet = view->findChild<QObject *>(QStringLiteral("speakerEditSheet"));
            ASSERT_NE(sheet, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }));
            QQuickItem *suggestButton = fixture.item(QStringLiteral("speakerSuggestName"));
            ASSERT_NE(suggestButton, nullptr);
            QMetaObject::invokeMethod(suggestButton, "clicked");
            auto *picker = view->findChild<QObject *>(QStringLiteral("speakerNameSuggest"));
            ASSERT_NE(picker, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return picker->property("opened").toBool(); }));
            auto *suggest = qvariant_cast<SpeakerNameSuggestViewModel *>(picker->property("suggest"));
            ASSERT_NE(suggest, nullptr);
            // The demo's permissions grant Contacts when asked.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !suggest->isBusy(); }));
            suggest->requestAccess();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return suggest->contactsStatus() == SpeakerNameSuggestViewModel::ContactsStatus::Granted; }));
            QSignalSpy finished(suggest, &SpeakerNameSuggestViewModel::searchFinished);
            suggest->setContactsQuery(QStringLiteral("ada"));
            // The search starts a pause after the typing and takes some 10 ms
            // of a worker; under the suite's load the process can get no time
            // for seconds (a run that failed at 5 s searched once its wait was
            // over), so this waits as long as the suite's settle() does.
            const bool searched = finished.wait(10'000);
            ASSERT_TRUE(searched) << (suggest->isBusy() ? "the search started and did not come back"
                                                        : "the search never started");
            // A finished search has filled the model, but the view creates its rows separately.
            // Waiting for a contact row makes sure the picture shows the results.
            ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.item(QStringLiteral("nameSuggestContact")) != nullptr; }));
        }
        const QImage image = fixture.grab(QString::fromLatin1(row.name));
        ASSERT_FALSE(image.isNull());
    }
}

// The picker as a caller that offers attendees shows it: the pills fill equal
// columns at least 80 wide, in the given order, a long name wrapping inside
// its pill; a click applies the name as given. Opened from the edit sheet it
// shows no attendee section.
TEST(SpeakerNamesScreens, TheAttendeePillsFillColumnsAndAClickAppliesTheNameAsGiven)
{
    for (const ScreenFixture::Scheme scheme : {ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark}) {
        const bool dark = scheme == ScreenFixture::Scheme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        ScreenFixture fixture;
        fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("people"));
        ModelContext &context = fixture.store().mainContext();
        // A single speaker, so the row looked up by name below can only be this one.
        context.insert(Speaker::make(QUuid::createUuid(), QStringLiteral("Speaker 1"), QStringLiteral("#4A90E2")));
        context.save();
        ASSERT_NE(fixture.makeViewModel<SpeakersSettingsViewModel>(QStringLiteral("settings.people")), nullptr);
        QQuickItem *view = fixture.show(QStringLiteral("settings"), {900, 600}, scheme);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.item(QStringLiteral("speakerRow")) != nullptr; }));
        QMetaObject::invokeMethod(fixture.item(QStringLiteral("speakerRow")), "clicked");
        auto *sheet = view->findChild<QObject *>(QStringLiteral("speakerEditSheet"));
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }));
        auto *picker = view->findChild<QObject *>(QStringLiteral("speakerNameSuggest"));
        ASSERT_NE(picker, nullptr);

        QMetaObject::invokeMethod(fixture.item(QStringLiteral("speakerSuggestName")), "clicked");
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->property("opened").toBool(); }));
        QQuickItem *attendees = fixture.item(QStringLiteral("nameSuggestAttendees"));
        ASSERT_NE(attendees, nullptr);
        EXPECT_FALSE(attendees->isVisible()) << "the edit sheet offers no attendees";
        // The picker has to be fully gone before it is opened again for another model. Otherwise
        // the later wait for `opened` could be met by this first opening.
        QMetaObject::invokeMethod(picker, "reject");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->property("visible").toBool(); }));

        const QStringList offered{
            QStringLiteral("Ada"),       QStringLiteral("Grace Hopper"), QStringLiteral("Katherine Johnson-Goble"),
            QStringLiteral(" Dorothy "), QStringLiteral("Mary"),         QStringLiteral("Alan")};
        SpeakerNameSuggestViewModel suggest(QStringLiteral("Speaker 1"), {}, offered);
        QSignalSpy chosen(&suggest, &SpeakerNameSuggestViewModel::chosen);
        // A function declared in QML takes its untyped parameters as QVariant, so the model is
        // wrapped as a QObject pointer inside one.
        QMetaObject::invokeMethod(picker, "openFor", Q_ARG(QVariant, QVariant::fromValue<QObject *>(&suggest)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->property("opened").toBool(); }));
        ASSERT_TRUE(attendees->isVisible());

        QQuickItem *grid = fixture.item(QStringLiteral("nameSuggestAttendeePills"));
        ASSERT_NE(grid, nullptr);
        QList<QQuickItem *> pills;
        // The pills are collected anew on each try, since they are created and sized over several
        // passes. The size comparison comes before front(), so an empty list is never read.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            pills = itemsNamed(grid, QStringLiteral("attendeePill"));
            return pills.size() == offered.size() && grid->width() >= 300 && pills.front()->height() > 0;
        })) << "laid out in the sheet's width";
        const int columns = grid->property("columns").toInt();
        const qreal cell = grid->property("cellWidth").toReal();
        // Each column needs 80 plus a gap of 8, and the last has no gap after it, hence the 8
        // added to the width. A grid 300 wide gives 308 / 88 = 3 columns, each (300 - 16) / 3,
        // about 94.7 wide.
        EXPECT_EQ(columns, int((grid->width() + 8) / 88));
        EXPECT_GE(cell, 80.0);
        EXPECT_NEAR(columns * cell + (columns - 1) * 8, grid->width(), 0.5) << "the columns share the width";
        // The item tree doesn't promise the offered order, so the pills are sorted by the place of
        // their text in `offered`. The texts are all different, so that place is unique. The
        // position checks below then prove the layout order.
        std::sort(pills.begin(), pills.end(), [&](QQuickItem *a, QQuickItem *b) {
            return offered.indexOf(a->property("text").toString()) < offered.indexOf(b->property("text").toString());
        });
        for (int i = 0; i < pills.size(); ++i) {
            SCOPED_TRACE(offered.at(i).toStdString());
            QQuickItem *pill = pills.at(i);
            EXPECT_EQ(pill->property("text").toString(), offered.at(i));
            // Pill positions are relative to their own parents, so each box is mapped into the
            // grid before it is compared. With three columns of 94.7, pill 1 has its centre at
            // 102.7 + 47.3 = 150, the middle of a 300 wide grid.
            const QRectF box = pill->mapRectToItem(grid, QRectF(0, 0, pill->width(), pill->height()));
            const int column = i % columns;
            EXPECT_NEAR(box.center().x(), column * (cell + 8) + cell / 2, 0.5) << "centred in its cell";
            EXPECT_LE(box.width(), cell + 0.5);
            if (column > 0) {
                const QQuickItem *left = pills.at(i - 1);
                const QRectF before = left->mapRectToItem(grid, QRectF(0, 0, left->width(), left->height()));
                // Centres are compared, not tops, because a pill with a wrapped name is taller
                // than its neighbours in the same row.
                EXPECT_NEAR(box.center().y(), before.center().y(), 0.5) << "one row";
            } else if (i > 0) {
                // In column 0 with i above 0, i is at least `columns`, so the index is never
                // negative. With three columns, pill 3 is compared with pill 0.
                const QQuickItem *above = pills.at(i - columns);
                const QRectF over = above->mapRectToItem(grid, QRectF(0, 0, above->width(), above->height()));
                EXPECT_GT(box.top(), over.top()) << "the next row below";
            }
        }
        // The long name wraps inside its pill instead of running into the next.
        QQuickItem *longest = pills.at(2);
        const QList<QQuickItem *> names = itemsNamed(longest, QStringLiteral("attendeePillName"));
        ASSERT_EQ(names.size(), 1);
        QQuickItem *longName = names.front();
        EXPECT_GT(longName->property("lineCount").toInt(), 1);
        // The pill grows with its text and keeps at least 12 of height beyond it, so the wrapped
        // lines stay inside.
        EXPECT_GE(longest->height(), longName->height() + 12);

        // The picture is taken before the click, because a choice closes the picker.
        fixture.grab(dark ? QStringLiteral("speaker-name-suggest-attendees-900x600-dark")
                          : QStringLiteral("speaker-name-suggest-attendees-900x600-light"));

        QQuickItem *dorothy = pills.at(3);
        // A real mouse click at the pill's centre, in window coordinates, goes through the
        // window's hit testing. The signals emitted by name earlier would work even if another
        // item covered the pill.
        const QPointF centre = dorothy->mapToScene(QPointF(dorothy->width() / 2, dorothy->height() / 2));
        QTest::mouseClick(fixture.window(), Qt::LeftButton, {}, centre.toPoint());
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral(" Dorothy ")) << "the name as offered";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !picker->property("visible").toBool(); })) << "a choice closes it";
    }
}
