// Typed names matched to contacts of a vdir folder.
#include "Integrations/MeetingHooks/FakeContactsAttendeeMatcher.h"
#include "Integrations/MeetingHooks/RealContactsAttendeeMatcher.h"
#include "Platform/Contacts/ContactStoreError.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {
// The absolute source path is built in at compile time, so the tests do not depend on the
// directory they are started from.
const QString kFixture = QStringLiteral(CORVANE_SOURCE_DIR "/tests/fixtures/Contacts");

// Keeps the order and duplicates of the matches, so comparing the whole list also catches a
// contact too many.
QStringList names(const QList<ContactMatch> &matches)
{
    QStringList out;
    for (const ContactMatch &m : matches)
        out.append(m.displayName);
    return out;
}
} // namespace

TEST(RealContactsAttendeeMatcher, MatchesEveryQueryWordToTheStartOfANameWord)
{
    // The matcher gets its folder from a callable and not as a fixed path, which lets other tests
    // here pass a temporary directory or no folder.
    RealContactsAttendeeMatcher matcher([] { return kFixture; });
    struct Case
    {
        const char *query;
        QStringList found;
    };
    // The query is trimmed, split into words and compared without regard to case. For "an li" both
    // words must begin some name word: "an" fits Ana and "li" fits Lima. A query without words
    // finds nobody, although it would trivially match everyone.
    const Case cases[] = {
        {"ana", {QStringLiteral("Ana Maria Lima")}},
        {"  LIMA\n", {QStringLiteral("Ana Maria Lima")}},
        {"an li", {QStringLiteral("Ana Maria Lima")}},
        {"nina", {QStringLiteral("Ana Maria Lima")}}, // nickname
        {"ma", {QStringLiteral("Ana Maria Lima")}},   // additional name
        {"research", {}},                             // the organisation is not searched
        {"ima", {}},                                  // the middle of a word
        {"chidi", {QStringLiteral("Chidi Okafor")}},  // no FN: composed from N
        {"bo", {QStringLiteral("Bo")}},               // an empty FN: the given name
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(runTask(matcher.searchContacts(QString::fromLatin1(c.query)))), c.found) << c.query;

    const QList<ContactMatch> chidi = runTask(matcher.searchContacts(QStringLiteral("okafor")));
    ASSERT_EQ(chidi.size(), 1);
    // An empty organisation is reported as absent, not as an empty string.
    EXPECT_EQ(chidi.at(0).organizationName, std::nullopt); // empty ORG
    EXPECT_EQ(chidi.at(0).thumbnailImageData, QByteArray("world"));
    const QList<ContactMatch> ana = runTask(matcher.searchContacts(QStringLiteral("ana")));
    // Compares the whole contact, so a change to any compared field shows up here. The comma
    // belongs to the organisation's name and must not split it.
    EXPECT_EQ(ana.at(0),
              (ContactMatch{QStringLiteral("urn:uuid:ana-1"), QStringLiteral("Ana Maria Lima"), QStringLiteral("Ana"),
                            QStringLiteral("Example, Inc."), QByteArray("hello")}));
}

TEST(RealContactsAttendeeMatcher, ReturnsTheFirstTwentyInFolderOrder)
{
    TempDir dir;
    for (int i = 1; i <= 25; ++i) {
        // Padding to two digits makes the order by name equal the order by number. Unpadded, p10
        // would sort before p2 and the expected last hit would not be p20.
        const QByteArray n = QByteArray::number(i).rightJustified(2, '0');
        dir.writeFile(QStringLiteral("p%1.vcf").arg(QString::fromLatin1(n)),
                      "BEGIN:VCARD\nVERSION:3.0\nUID:p" + n + "\nFN:Sam Person" + n + "\nN:Person" + n
                          + ";Sam;;;\nEND:VCARD\n");
    }
    RealContactsAttendeeMatcher matcher([&] { return dir.path(); });
    const QList<ContactMatch> found = runTask(matcher.searchContacts(QStringLiteral("sam")));
    // All 25 contacts match, so the result shows both the cap of twenty and which ones are kept.
    ASSERT_EQ(found.size(), 20);
    EXPECT_EQ(found.first().identifier, QStringLiteral("p01"));
    EXPECT_EQ(found.last().identifier, QStringLiteral("p20"));
}

TEST(RealContactsAttendeeMatcher, WithoutAFolderFindsNothing)
{
    LogCapture logs;
    // An empty path stands for having no contacts folder. The search then ends without an error
    // and leaves a line in the log.
    RealContactsAttendeeMatcher matcher([] { return QString(); });
    EXPECT_TRUE(runTask(matcher.searchContacts(QStringLiteral("ana"))).isEmpty());
    EXPECT_TRUE(logs.contains(QStringLiteral("searchContacts skipped")));
    // The earlier line must be gone before its absence can be checked for the next search.
    logs.clear();
    // A blank query is answered before the missing folder matters, so it must not log a skipped
    // search.
    EXPECT_TRUE(runTask(matcher.searchContacts(QStringLiteral(" \n"))).isEmpty());
    EXPECT_FALSE(logs.contains(QStringLiteral("searchContacts skipped")));
}

TEST(FakeContactsAttendeeMatcher, SearchesDisplayAndGivenNamesOfItsSeed)
{
    // The second argument decides whether the fake answers from its seed at all. With false, as
    // for the denied one below, even a seeded name finds nothing.
    FakeContactsAttendeeMatcher fake(FakeContactsAttendeeMatcher::demoContacts(), true);
    const QList<ContactMatch> demo = FakeContactsAttendeeMatcher::demoContacts();
    ASSERT_EQ(demo.size(), 3);
    EXPECT_EQ(demo.at(0).identifier, QStringLiteral("FAKE-CONTACT-MARTA"));
    EXPECT_EQ(demo.at(2).organizationName, std::nullopt);
    EXPECT_EQ(runTask(fake.searchContacts(QStringLiteral("OWEN"))).size(), 1);
    EXPECT_TRUE(runTask(fake.searchContacts(QStringLiteral("acme"))).isEmpty());
    // The u prefix keeps the accented letter as UTF-16, so the comparison runs on the real
    // character and not on its separate bytes.
    EXPECT_EQ(runTask(fake.searchContacts(QStringLiteral(u"brandão"))).size(), 1);
    FakeContactsAttendeeMatcher denied(demo, false);
    EXPECT_TRUE(runTask(denied.searchContacts(QStringLiteral("marta"))).isEmpty());
}

// A book larger than one search may read is searched in part: the contacts
// past the limit are not found, and the log says the folder was cut short.
TEST(RealContactsAttendeeMatcher, SearchesABookLargerThanItsLimitInPart)
{
    TempDir dir;
    for (int i = 1; i <= 30; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(2, '0');
        // Both p03 and p25 are called Rhea, but only p03 lies within the first ten files. Finding
        // just that one shows that the limit counts files read, not matches found.
        dir.writeFile(QStringLiteral("p%1.vcf").arg(QString::fromLatin1(n)),
                      "BEGIN:VCARD\nVERSION:3.0\nUID:p" + n + "\nFN:" + (i == 3 || i == 25 ? "Rhea" : "Sam") + " Person"
                          + n + "\nEND:VCARD\n");
    }
    LogCapture logs;
    // The second limit is the number of contact files to read. The first is large enough here to
    // leave the stopping to the second.
    RealContactsAttendeeMatcher matcher([&] { return dir.path(); }, VdirContactStore::Limits{1 << 30, 10});
    const QList<ContactMatch> found = runTask(matcher.searchContacts(QStringLiteral("rhea")));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).identifier, QStringLiteral("p03"));
    EXPECT_TRUE(logs.contains(QStringLiteral("searchContacts read only the first 10 contact files")))
        << logs.lines().join(QLatin1Char('\n')).toStdString();
}
