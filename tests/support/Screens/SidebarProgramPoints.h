#pragma once

#include <QPoint>

namespace Corvane::Testing {

// Where the sidebar's rows stand in the main window (client coordinates,
// measured on the program's screenshots of the library seed; a negative y
// counts from the bottom). Every program test that goes through the sidebar
// clicks these, so a change to its layout moves them in one place.

// The Recently Deleted row.
inline const QPoint kSidebarRecentlyDeleted(93, 249);
// The People section's add button.
inline const QPoint kSidebarAddPeople(206, 292);
// The first person row (Ana); the next is 28 below.
inline const QPoint kSidebarFirstPerson(55, 323);
// The Support action in the footer.
inline const QPoint kSupportFooter(40, -22);

} // namespace Corvane::Testing
