// Contacts from a vdir folder of .vcf files.
#include "Platform/Contacts/ContactStoreError.h"
#include "Platform/Contacts/VCardReader.h"
#include "Platform/Contacts/VdirContactStore.h"

#include "support/TempDir.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Corvane;

namespace {
// The two literals are joined by the compiler, so CORVANE_SOURCE_DIR must expand to a string
// literal. The folder is then found whatever the working directory.
const QString kContactsFixture = QStringLiteral(CORVANE_SOURCE_DIR "/tests/fixtures/Contacts");
}

TEST(VdirContactStore, ReadsCardsInFileOrderWithTheirNamingParts)
{
    // The filter accepts every card and 100 lies far above the three expected, so neither one
    // narrows the result.
    const QList<StoredContact> contacts =
        VdirContactStore(kContactsFixture).search([](const VCard &) { return true; }, 100).matches;
    ASSERT_EQ(contacts.size(), 3); // broken.vcf holds no card
    const VCard &ana = contacts.at(0).card;
    EXPECT_EQ(contacts.at(0).identifier, QStringLiteral("urn:uuid:ana-1"));
    EXPECT_EQ(ana.formattedName, QStringLiteral("Ana Maria Lima")); // unfolded
    EXPECT_EQ(ana.givenName, QStringLiteral("Ana"));
    EXPECT_EQ(ana.familyName, QStringLiteral("Lima"));
    EXPECT_EQ(ana.additionalNames, QStringList{QStringLiteral("Maria")});
    EXPECT_EQ(ana.nicknames, QStringList{QStringLiteral("Nina")});
    EXPECT_EQ(ana.organization, QStringLiteral("Example, Inc.")); // grouped, escaped, first unit
    EXPECT_EQ(ana.photo, QByteArray("hello"));
    // A file with two cards, the first without a UID.
    EXPECT_EQ(contacts.at(1).identifier, QStringLiteral("two-cards#0"));
    EXPECT_EQ(contacts.at(1).card.photo, QByteArray("world"));
    EXPECT_EQ(contacts.at(2).identifier, QStringLiteral("bo-3"));
    EXPECT_EQ(contacts.at(2).card.photo, std::nullopt); // a link is never fetched
}

TEST(VdirContactStore, AMissingFolderIsAClearError)
{
    EXPECT_FALSE(VdirContactStore(QString()).isAvailable());
    // A missing folder throws instead of giving an empty result, so the caller can tell it from a
    // folder in which nothing matched.
    EXPECT_THROW(VdirContactStore(QStringLiteral("/nonexistent/contacts")).search([](const VCard &) { return true; }, 1),
                 ContactStoreError);
}

TEST(VCardReader, SkipsTextOutsideCards)
{
    // A card needs both its BEGIN and its END line. The first text has just the end and the second
    // just the start, and neither gives a partial card.
    EXPECT_TRUE(VCardReader::parse("FN:Nobody\nEND:VCARD\n").isEmpty());
    EXPECT_TRUE(VCardReader::parse("BEGIN:VCARD\nFN:Unfinished\n").isEmpty());
    EXPECT_EQ(VCardReader::parse(QByteArray()).size(), 0);
}

TEST(VCardReader, LeavesPhotosEncodedUntilAskedToDecodeThem)
{
    // Three ways to give a photo: base64 with a parameter, a data URI, and a link. The two base64
    // texts decode to "hello" and "world".
    const QByteArray text = "BEGIN:VCARD\nFN:A\nPHOTO;ENCODING=b;TYPE=PNG:aGVsbG8=\nEND:VCARD\n"
                            "BEGIN:VCARD\nFN:B\nPHOTO:data:image/png;base64,d29ybGQ=\nEND:VCARD\n"
                            "BEGIN:VCARD\nFN:C\nPHOTO:https://example.com/c.png\nEND:VCARD\n";
    QList<VCard> cards = VCardReader::parse(text, VCardReader::Photos::encoded);
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards.at(0).photo, std::nullopt);
    EXPECT_EQ(cards.at(0).encodedPhoto, QByteArray("aGVsbG8="));
    // The data URI loses everything up to its comma, so both inline forms end up as plain base64.
    EXPECT_EQ(cards.at(1).encodedPhoto, QByteArray("d29ybGQ="));
    EXPECT_TRUE(cards.at(2).encodedPhoto.isEmpty()); // a link is never fetched
    // Decoding moves the photo from one field to the other: photo is filled and encodedPhoto is
    // emptied.
    VCardReader::decodePhoto(cards[1]);
    EXPECT_EQ(cards.at(1).photo, QByteArray("world"));
    EXPECT_TRUE(cards.at(1).encodedPhoto.isEmpty());
    // With no encoded bytes to work on, the call leaves photo unset.
    VCardReader::decodePhoto(cards[2]);
    EXPECT_EQ(cards.at(2).photo, std::nullopt);
    // Read whole, photos come decoded as before.
    EXPECT_EQ(VCardReader::parse(text).at(0).photo, QByteArray("hello"));
}

// A folder may hold more than one read should take: a search stops at its
// limit (and says so), at its result count, and decodes only what it keeps.
TEST(VdirContactStore, SearchesWithinItsLimitsAndDecodesOnlyMatches)
{
    Testing::TempDir dir;
    for (int i = 0; i < 30; ++i) {
        // Two digits make the order by name match the order by number; unpadded, c10 would sort
        // before c2.
        const QByteArray n = QByteArray::number(i).rightJustified(2, '0');
        // " Oddy" and " Even" are equally long and n has two digits, so the files all have the
        // same size. The byte limit below relies on this.
        dir.writeFile(QStringLiteral("c%1.vcf").arg(QString::fromLatin1(n)),
                      "BEGIN:VCARD\nVERSION:3.0\nUID:c" + n + "\nFN:Person " + n + (i % 2 ? " Oddy" : " Even")
                          + "\nPHOTO;ENCODING=b:aGVsbG8=\nEND:VCARD\n");
    }
    const qint64 oneFile = QFileInfo(dir.filePath(QStringLiteral("c00.vcf"))).size();
    const auto isOdd = [](const VCard &card) { return card.formattedName.endsWith(QLatin1String("Oddy")); };

    // The limits are bytes first, then files. Ten files' worth of bytes covers c00 to c09, of
    // which the five odd ones match, so the last match is c09.
    const ContactSearchResult limited = VdirContactStore(dir.path(), {10 * oneFile, 1000}).search(isOdd, 20);
    EXPECT_TRUE(limited.incomplete);
    EXPECT_EQ(limited.filesRead, 10);
    EXPECT_EQ(limited.bytesRead, 10 * oneFile);
    ASSERT_EQ(limited.matches.size(), 5);
    EXPECT_EQ(limited.matches.last().identifier, QStringLiteral("c09"));
    EXPECT_EQ(limited.matches.last().card.photo, QByteArray("hello"));

    // The byte limit is out of reach here, leaving the limit of four files to end the search.
    const ContactSearchResult byFiles = VdirContactStore(dir.path(), {1 << 30, 4}).search(isOdd, 20);
    EXPECT_TRUE(byFiles.incomplete);
    EXPECT_EQ(byFiles.filesRead, 4);

    // Enough matches end the read early, without touching the rest.
    const ContactSearchResult firstThree = VdirContactStore(dir.path()).search(isOdd, 3);
    EXPECT_FALSE(firstThree.incomplete);
    // The odd files are c01, c03 and c05, so the third match comes with the sixth file. Stopping
    // at the requested count does not make the result incomplete.
    EXPECT_EQ(firstThree.filesRead, 6);
    EXPECT_EQ(firstThree.matches.size(), 3);
}
