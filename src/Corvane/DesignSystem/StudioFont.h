#pragma once

// The design system's fonts for QML (singleton `StudioFont`): a Plex face by
// family, size and weight, and the named type scale. A weight is one of
// QML's Font.Normal, Font.Medium, Font.DemiBold, Font.Bold...; StudioFace
// decides which face it uses. Sizes are in points, drawn one point to one
// logical pixel.
//
// A text style adds tracking (letter spacing) and a line height given as a
// multiple of the size; it is applied as extra line spacing of
// size × (lineHeight − 1) (see StudioText.qml).

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class StudioFont : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The named type scale, each one family, size and weight.
    enum class Role { PageTitle, Display, SectionHeading, Body, CardTitle, BodySmall, Meta, Label, MetaSmall };
    Q_ENUM(Role)

    using QObject::QObject;

    Q_INVOKABLE static QFont sans(qreal size, int weight = QFont::Normal);
    Q_INVOKABLE static QFont mono(qreal size, int weight = QFont::Normal);
    Q_INVOKABLE static QFont serif(qreal size, int weight = QFont::Normal);
    Q_INVOKABLE static QFont font(Corvane::StudioFont::Role role);

    // size × (lineHeight − 1), in double precision.
    Q_INVOKABLE static double lineSpacing(double size, double lineHeight);
};

} // namespace Corvane
