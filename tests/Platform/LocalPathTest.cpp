#include "Platform/LocalPath.h"
#include "Platform/RegularFile.h"

#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace Corvane;
using Corvane::Testing::TempDir;

TEST(LocalPath, EveryByteStringSurvivesTheTripThroughText)
{
    const QByteArray cases[] = {
        "/tmp/plain.wav",
        "/tmp/caf\xC3\xA9.wav",      // valid UTF-8 stays ordinary text
        "/tmp/\xFF.wav",             // a byte that never starts UTF-8
        "/tmp/caf\xE9.wav",          // Latin-1
        "/tmp/\xC3",                 // a sequence cut short
        "/tmp/\xC0\xAF",             // an overlong "/"
        "/tmp/\xED\xA0\x80",         // an encoded surrogate
        "/tmp/\xF4\x90\x80\x80",     // beyond U+10FFFF
        "/tmp/\xF0\x9F\x8E\x99 mic", // a character outside the BMP
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString text = LocalPath::decode(bytes);
        EXPECT_EQ(LocalPath::encode(text), bytes);
        if (QString::fromUtf8(bytes).toUtf8() == bytes) {
            EXPECT_EQ(text, QString::fromUtf8(bytes));
        }
    }
}

TEST(LocalPath, AFileWhoseNameIsNotUtf8OpensFromItsUrl)
{
    TempDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/take\xFF\xE9.wav";
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "RIFF", 4), 4);
    ::close(fd);

    const QUrl url = QUrl::fromEncoded("file://" + QFile::encodeName(dir.path()) + "/take%FF%E9.wav");
    EXPECT_THROW(RegularFile::openForReading(url.toLocalFile()), RegularFileError); // Qt's text names another file
    const QString path = LocalPath::fromUrl(url);
    EXPECT_EQ(LocalPath::encode(path), name);
    EXPECT_EQ(RegularFile::openForReading(path).size(), 4);
    ::unlink(name.constData()); // the temporary folder's clean-up cannot see this name

    EXPECT_EQ(LocalPath::fromUrl(QUrl(QStringLiteral("https://example.com/a.wav"))), QString());
    EXPECT_EQ(LocalPath::fromUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/caf\u00e9 x.wav"))),
              QStringLiteral("/tmp/caf\u00e9 x.wav"));
}

TEST(LocalPath, AUrlCarriesTheExactBytesAndDisplayTextShowsReplacements)
{
    const QString plain = QStringLiteral("/tmp/Team call \u00e9.wav");
    EXPECT_FALSE(LocalPath::hasEscapedBytes(plain));
    EXPECT_EQ(LocalPath::toUrl(plain), QUrl::fromLocalFile(plain)); // ordinary names as Qt makes them
    EXPECT_EQ(LocalPath::displayText(plain), plain);

    const QByteArray bytes = "/tmp/caf\xE9 %41 \xFF#?.wav";
    const QString odd = LocalPath::decode(bytes);
    EXPECT_TRUE(LocalPath::hasEscapedBytes(odd));
    const QUrl url = LocalPath::toUrl(odd);
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(LocalPath::encode(LocalPath::fromUrl(url)), bytes);
    // Through text and back, as a URL travels on the bus.
    EXPECT_EQ(LocalPath::encode(LocalPath::fromUrl(QUrl(url.toString(QUrl::FullyEncoded), QUrl::StrictMode))), bytes);
    EXPECT_EQ(LocalPath::displayText(odd), QStringLiteral("/tmp/caf\uFFFD %41 \uFFFD#?.wav"));

    // A character outside the BMP whose low half lies in the escape range is text, not bytes.
    const QString cards = QStringLiteral("/tmp/\U0001F0A1.wav");
    EXPECT_FALSE(LocalPath::hasEscapedBytes(cards));
    EXPECT_EQ(LocalPath::displayText(cards), cards);
}
