#pragma once

// The IBM Plex faces of the design system and how a family and a weight pick
// one. Qt chooses fonts by family name and weight, not by PostScript name, so
// each face carries the family and weight Qt knows it by.
//
// Choosing: a medium request takes the family's medium face; else, for Sans
// and Mono, a semibold request takes the semibold face; every other weight
// takes the regular face, and the requested weight is then applied to it (so
// a bold request is the regular face made bold, and a semibold Serif request
// is the regular Serif face made semibold).

#include <QFont>
#include <QString>

#include <span>

namespace Corvane {

enum class StudioFamily { Sans, Mono, Serif };

struct StudioFace
{
    StudioFamily family;
    QString postScriptName;
    QString familyName;   // the family Qt registers the file under
    QFont::Weight weight; // the face's own weight
    QString fileName;

    bool operator==(const StudioFace &) const = default;

    // The eight faces: Sans and Mono regular, medium and semibold; Serif
    // regular and medium.
    static std::span<const StudioFace> all();
    // The face a request for `weight` in `family` uses.
    static const StudioFace &choose(StudioFamily family, QFont::Weight weight);
    // The font of that face at `pointSize`, with `weight` applied.
    static QFont font(StudioFamily family, qreal pointSize, QFont::Weight weight);
};

} // namespace Corvane
