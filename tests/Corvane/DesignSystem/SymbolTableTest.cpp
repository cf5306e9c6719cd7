/*
 * Checks the way from a symbol name to a drawn icon. SymbolTable turns a name and a weight into
 * the resource path of an SVG file, or into nothing for an unknown name; SymbolImageProvider takes
 * an id with name, weight, colour and an optional side, and returns the tinted image. One test
 * also reads the QML sources from disk, so it needs the source tree at CORVANE_SOURCE_DIR. The
 * others work on the table and the provider directly.
 */
#include "Corvane/DesignSystem/SymbolImageProvider.h"
#include "Corvane/DesignSystem/SymbolTable.h"
#include "support/LogCapture.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <gtest/gtest.h>

using namespace Corvane;

namespace {

TEST(SymbolTableTest, EveryNameResolvesToADrawableFileInEveryWeight)
{
    const QStringList names = SymbolTable::names();
    // A floor, so that an empty or badly shortened table cannot pass by giving the loop nothing to
    // do.
    ASSERT_GE(names.size(), 40);
    for (const QString &name : names) {
        for (auto weight : {SymbolTable::Weight::Light, SymbolTable::Weight::Regular, SymbolTable::Weight::Bold,
                            SymbolTable::Weight::Fill}) {
            const auto path = SymbolTable::resourcePath(name, weight);
            // Has to stop the test here, as the next line dereferences the path.
            ASSERT_TRUE(path) << name.toStdString();
            EXPECT_TRUE(QSvgRenderer(*path).isValid()) << path->toStdString();
        }
    }
}

// A name missing from the table draws nothing at run time, so every symbol a
// view names literally must be in it.
TEST(SymbolTableTest, EverySymbolTheViewsNameIsInTheTable)
{
    // Takes only quoted literals made of lower-case parts joined by dots, digits allowed, or of
    // one word of letters alone. A name put together by an expression is not seen, nor is a single
    // word with a digit in it.
    const QRegularExpression literal(
        QStringLiteral(R"re(\b(?:systemImage|symbol|symbolName|name)\s*:\s*"([a-z0-9]+(?:\.[a-z0-9]+)+|[a-z]+)")re"));
    QStringList missing;
    int seen = 0;
    QDirIterator files(QStringLiteral(CORVANE_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = literal.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            // A state's or a delegate group's name, just inside its
            // `State {` or `DelegateModelGroup {`, is no symbol.
            const auto justInside = [&](const QString &opening) {
                // Searches backwards from the property to the nearest opening and measures the
                // characters between them. In "State {", a line break and eight spaces, the
                // distance is 9, well below 40. A symbol property that close behind such an
                // opening would be skipped too.
                const qsizetype at = text.lastIndexOf(opening, found.capturedStart());
                return at >= 0 && found.capturedStart() - (at + opening.size()) < 40;
            };
            if (justInside(QStringLiteral("State {")) || justInside(QStringLiteral("DelegateModelGroup {")))
                continue;
            const QString name = found.captured(1);
            // Counted after the skips, so the total holds just the names that were looked up.
            ++seen;
            if (!SymbolTable::resourcePath(name))
                missing.append(QFileInfo(file.fileName()).fileName() + QStringLiteral(": ") + name);
        }
    }
    // Without this a wrong directory would find no files, leave the list of missing names empty
    // and pass.
    EXPECT_GT(seen, 50) << "the views were not found under " CORVANE_SOURCE_DIR "/src";
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

TEST(SymbolTableTest, FillSuffixTakesTheFillWeight)
{
    // Names and files do not match by spelling (mic is microphone, person.2 is users), so each
    // needs its entry in the table. The .fill ending overrides the weight asked for, even Light,
    // and without it the default weight is Regular.
    EXPECT_EQ(SymbolTable::resourcePath(QStringLiteral("mic.fill")),
              QStringLiteral(":/corvane/symbols/fill/microphone-fill.svg"));
    EXPECT_EQ(SymbolTable::resourcePath(QStringLiteral("mic.fill"), SymbolTable::Weight::Light),
              QStringLiteral(":/corvane/symbols/fill/microphone-fill.svg"));
    EXPECT_EQ(SymbolTable::resourcePath(QStringLiteral("checkmark.circle.fill")),
              QStringLiteral(":/corvane/symbols/fill/check-circle-fill.svg"));
    EXPECT_EQ(SymbolTable::resourcePath(QStringLiteral("person.2")),
              QStringLiteral(":/corvane/symbols/regular/users.svg"));
}

TEST(SymbolTableTest, UnknownNamesResolveToNothing)
{
    // A suffix needs a name before it, and only one .fill is taken off: mic.fill.fill leaves
    // mic.fill, which is no entry. A relative path does not get through to the resources either.
    for (const char *name : {"", ".fill", "no.such.symbol", "mic.", "../mic", "mic.fill.fill"})
        EXPECT_FALSE(SymbolTable::resourcePath(QString::fromLatin1(name))) << name;
}

TEST(SymbolImageProviderTest, DrawsTheSymbolInTheColourAtTheRequestedSize)
{
    SymbolImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage(QStringLiteral("mic.fill/regular/E8B96A"), &size, QSize(32, 32));
    ASSERT_EQ(size, QSize(32, 32));
    ASSERT_EQ(image.size(), QSize(32, 32));
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Only fully opaque pixels are compared. Those on the smoothed edges are partly
            // transparent, and their colour may be off by rounding.
            if (pixel.alpha() == 255) {
                ++covered;
                EXPECT_EQ(pixel.rgb(), QColor(0xE8, 0xB9, 0x6A).rgb());
            }
        }
    }
    // Of 1024 pixels, enough to show that a shape was drawn; a blank image would pass the loop
    // above without one comparison.
    EXPECT_GT(covered, 100);
}

// The side in the name is what an image without a size of its own gets; a
// size the item asks for (a menu entry's 16 px icon) wins over it.
TEST(SymbolImageProviderTest, TheRequestedSizeWinsOverTheSideInTheName)
{
    SymbolImageProvider provider;
    // Each row is the id, the size asked for and the size expected. An invalid QSize falls back to
    // the side in the id, and to 16 when the id has none. If one requested side is 0 the other
    // serves for both, so 24 × 0 gives 24 × 24.
    const std::vector<std::tuple<const char *, QSize, QSize>> rows = {
        {"trash/regular/ffffff/32", QSize(16, 16), QSize(16, 16)},
        {"trash/regular/ffffff/32", QSize(), QSize(32, 32)},
        {"trash/regular/ffffff/32", QSize(24, 0), QSize(24, 24)},
        {"trash/regular/ffffff", QSize(), QSize(16, 16)},
        {"trash/regular/ffffff/0", QSize(20, 20), QSize(20, 20)},
    };
    for (const auto &[id, requested, expected] : rows) {
        QSize size;
        const QImage image = provider.requestImage(QString::fromLatin1(id), &size, requested);
        EXPECT_EQ(size, expected) << id << " asked " << requested.width() << "x" << requested.height();
        EXPECT_EQ(image.size(), expected) << id;
    }
}

TEST(SymbolImageProviderTest, UnknownNamesAndColoursGiveAnEmptyImage)
{
    SymbolImageProvider provider;
    // Must exist before the first request, as the message checked at the end is logged while the
    // images are made.
    Testing::LogCapture log;
    // An unknown symbol, a colour that cannot be read, an id without weight and colour, and an
    // empty id. Each still gives a 16 × 16 image, fully transparent, and not a null one.
    for (const char *id : {"no.such/regular/000000", "mic/regular/notacolour", "mic", ""}) {
        QSize size;
        const QImage image = provider.requestImage(QString::fromLatin1(id), &size, QSize());
        EXPECT_EQ(size, QSize(16, 16)) << id;
        bool transparent = true;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                transparent = transparent && image.pixelColor(x, y).alpha() == 0;
        EXPECT_TRUE(transparent) << id;
    }
    EXPECT_TRUE(log.contains(QStringLiteral("No symbol")));
}

} // namespace
