#pragma once

#include "Models/ProviderKind.h"

#include <QString>

namespace Corvane {

// The translated display label of a provider kind (the text of its
// presentation's label key).
QString providerKindLabel(ProviderKind kind);

} // namespace Corvane

#include <QDateTime>

namespace Corvane {

// How long ago `then` was, as the validation line shows it ("just now",
// "5 min. ago", "3 hr. ago", "2 days ago").
QString relativeTimeText(const QDateTime &then, const QDateTime &now);

} // namespace Corvane
