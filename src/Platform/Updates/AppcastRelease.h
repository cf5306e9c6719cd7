#pragma once

// One release as an update feed lists it.

#include <QString>
#include <QUrl>
#include <QVersionNumber>

namespace Corvane {

struct AppcastRelease
{
    QVersionNumber version;
    QString title;
    QUrl downloadURL;     // the enclosure, when the feed names one
    QUrl releaseNotesURL; // when the feed names one

    bool operator==(const AppcastRelease &) const = default;
};

} // namespace Corvane
