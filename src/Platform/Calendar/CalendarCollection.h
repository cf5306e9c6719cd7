#pragma once

#include <QString>

#include <optional>

namespace Corvane {

// One calendar of a vdir folder: a folder of .ics files, titled by its
// "displayname" file and coloured by its "color" file when present.
struct CalendarCollection
{
    QString id;                   // the folder's path relative to the vdir root ("." for the root itself)
    QString title;                // "displayname", else the folder's name
    std::optional<QString> color; // the "color" file's text as written ("#3478F6" or "#3478F6FF")
    QString sourceTitle;          // the account folder above the calendar; empty when none
    QString path;                 // absolute path of the folder

    bool operator==(const CalendarCollection &) const = default;
};

} // namespace Corvane
