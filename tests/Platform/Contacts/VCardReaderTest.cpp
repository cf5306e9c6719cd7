// Contacts from a vdir folder of .vcf files.
#include "Platform/Contacts/ContactStoreError.h"
#include "Platform/Contacts/VCardReader.h"
#include "Platform/Contacts/VdirContactStore.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace {
const QString kFixture = QStringLiteral(CORVANE_SOURCE_DIR "/tests/fixtures/Contacts");
}

TEST(VdirContactStore, ReadsCardsInFileOrderWithTheirNamingParts)
{
    const QList<StoredContact> contacts = VdirContactStore(kFixture).contacts();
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
    EXPECT_THROW(VdirContactStore(QStringLiteral("/nonexistent/contacts")).contacts(), ContactStoreError);
}

TEST(VCardReader, SkipsTextOutsideCards)
{
    EXPECT_TRUE(VCardReader::parse("FN:Nobody\nEND:VCARD\n").isEmpty());
    EXPECT_TRUE(VCardReader::parse("BEGIN:VCARD\nFN:Unfinished\n").isEmpty());
    EXPECT_EQ(VCardReader::parse(QByteArray()).size(), 0);
}
