/*
 * Holds the table of Plex faces and turns a family and a weight into a QFont. font() asks choose()
 * for a face, choose() maps the weight to one that the family has, and faceOf() finds the row. The
 * same table lists the files that font registration loads, so a row's file name and family name
 * must belong together.
 */
#include "Corvane/DesignSystem/StudioFace.h"

#include <array>

namespace Corvane {

namespace {

// These must equal the family names inside the font files; for a name it does not know, Qt
// substitutes another font.
const QString kSans = QStringLiteral("IBM Plex Sans");
const QString kMono = QStringLiteral("IBM Plex Mono");
const QString kSerif = QStringLiteral("IBM Plex Serif");

const std::array<StudioFace, 8> &faces()
{
    // Built on the first call and kept for the life of the process, so the references and the span
    // handed out stay valid. The array's size is part of its type: a ninth face needs the 8
    // changed here and in the return type.
    static const std::array<StudioFace, 8> table{{
        {StudioFamily::Sans, QStringLiteral("IBMPlexSans"), kSans, QFont::Normal,
         QStringLiteral("IBMPlexSans_400Regular.ttf")},
        {StudioFamily::Sans, QStringLiteral("IBMPlexSans-Medm"), kSans, QFont::Medium,
         QStringLiteral("IBMPlexSans_500Medium.ttf")},
        {StudioFamily::Sans, QStringLiteral("IBMPlexSans-SmBld"), kSans, QFont::DemiBold,
         QStringLiteral("IBMPlexSans_600SemiBold.ttf")},
        {StudioFamily::Mono, QStringLiteral("IBMPlexMono"), kMono, QFont::Normal,
         QStringLiteral("IBMPlexMono_400Regular.ttf")},
        {StudioFamily::Mono, QStringLiteral("IBMPlexMono-Medm"), kMono, QFont::Medium,
         QStringLiteral("IBMPlexMono_500Medium.ttf")},
        {StudioFamily::Mono, QStringLiteral("IBMPlexMono-SmBld"), kMono, QFont::DemiBold,
         QStringLiteral("IBMPlexMono_600SemiBold.ttf")},
        {StudioFamily::Serif, QStringLiteral("IBMPlexSerif-Regular"), kSerif, QFont::Normal,
         QStringLiteral("IBMPlexSerif_400Regular.ttf")},
        {StudioFamily::Serif, QStringLiteral("IBMPlexSerif-Medium"), kSerif, QFont::Medium,
         QStringLiteral("IBMPlexSerif_500Medium.ttf")},
    }};
    return table;
}

const StudioFace &faceOf(StudioFamily family, QFont::Weight weight)
{
    for (const StudioFace &face : faces()) {
        if (face.family == family && face.weight == weight)
            return face;
    }
    // Falls back to the regular face. The recursion ends because each family has a Normal row; a
    // family without one would recurse without end.
    return faceOf(family, QFont::Normal);
}

} // namespace

std::span<const StudioFace> StudioFace::all()
{
    return faces();
}

const StudioFace &StudioFace::choose(StudioFamily family, QFont::Weight weight)
{
    if (weight == QFont::Medium)
        return faceOf(family, QFont::Medium);
    // Serif has no semibold row, so its request goes on to the regular face.
    if (weight == QFont::DemiBold && family != StudioFamily::Serif)
        return faceOf(family, QFont::DemiBold);
    return faceOf(family, QFont::Normal);
}

QFont StudioFace::font(StudioFamily family, qreal pointSize, QFont::Weight weight)
{
    const StudioFace &face = choose(family, weight);
    // Only the family name of the chosen face reaches the font. The weight set below is the
    // requested one: a request for 700 chooses the regular row, yet the font still asks for 700.
    QFont font(face.familyName);
    // Measures are points of the design, drawn one point to one logical pixel.
    font.setPixelSize(qMax(1, qRound(pointSize)));
    font.setWeight(weight);
    return font;
}

} // namespace Corvane
