#pragma once

#include <QPoint>

namespace Corvane::Testing {

// Where the search screen and Ask Vault's answers are clicked in the main
// window (client coordinates, measured on the program's screenshots).

// The search screen's first hit.
inline constexpr QPoint kFirstHit{700, 150};
// The first answer's "[1]" and the open button of the popover it shows.
inline constexpr QPoint kFirstCitation{273, 143};
inline constexpr QPoint kCitationOpen{351, 238};

} // namespace Corvane::Testing
