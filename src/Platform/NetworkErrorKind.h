#pragma once

// Classifies a failed network request by its transport error. HTTP status
// errors (Qt reports 401, 404, 500 ... as NetworkError codes too) are answers,
// not transport failures, and get no kind here: callers classify statuses
// themselves. See NetworkErrorKind.cpp for the table.
//
// Kept apart from ErrorTaxonomy.h so that every error type does not pull in
// the network module's headers.

#include "Platform/ErrorTaxonomy.h"

#include <QNetworkReply>

#include <optional>

namespace Corvane {

std::optional<ErrorKind> errorKind(QNetworkReply::NetworkError error);

} // namespace Corvane
