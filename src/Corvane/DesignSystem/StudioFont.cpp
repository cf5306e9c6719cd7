/*
 * Gives QML its fonts: the family methods clamp the weight and pass the request to
 * StudioFace::font(), and font() maps each named role to one of those calls.
 */
#include "Corvane/DesignSystem/StudioFont.h"

#include "Corvane/DesignSystem/StudioFace.h"

namespace Corvane {

namespace {
QFont::Weight toWeight(int weight)
{
    // Qt's weights run from 1 to 1000. Values between the named ones survive: 450 stays 450, and
    // StudioFace chooses the regular face for it.
    return static_cast<QFont::Weight>(qBound(1, weight, 1000));
}
} // namespace

QFont StudioFont::sans(qreal size, int weight)
{
    return StudioFace::font(StudioFamily::Sans, size, toWeight(weight));
}

QFont StudioFont::mono(qreal size, int weight)
{
    return StudioFace::font(StudioFamily::Mono, size, toWeight(weight));
}

QFont StudioFont::serif(qreal size, int weight)
{
    return StudioFace::font(StudioFamily::Serif, size, toWeight(weight));
}

QFont StudioFont::font(Role role)
{
    switch (role) {
    case Role::PageTitle:
        return serif(30);
    case Role::Display:
        return serif(38);
    case Role::SectionHeading:
        return serif(18);
    case Role::Body:
        return sans(13);
    case Role::CardTitle:
        return sans(14, QFont::Medium);
    case Role::BodySmall:
        return sans(12);
    case Role::Meta:
        return mono(11);
    case Role::Label:
        return mono(10, QFont::DemiBold);
    case Role::MetaSmall:
        return mono(10);
    }
    // Reached only by a number outside the enum; it gets the Body font.
    return sans(13);
}

double StudioFont::lineSpacing(double size, double lineHeight)
{
    // Size 20 at line height 1.5 gives 10 extra; a line height below 1 gives a negative spacing.
    return size * (lineHeight - 1.0);
}

} // namespace Corvane

#include "moc_StudioFont.cpp"
