#pragma once

// One property value of an analytics event. The kinds stay apart on the way
// to the sink: an Int is not a Double ("segment_count" 3 vs
// "duration_seconds" 3.0) and a Boolean is not a number.

#include <QString>
#include <QtGlobal>

#include <map>
#include <variant>

namespace Corvane {

using AnalyticsValue = std::variant<QString, qint64, double, bool>;

// Properties by name; the order of names is the sorted one.
using AnalyticsProperties = std::map<QString, AnalyticsValue>;

// A value as text for logs and test messages: strings quoted, numbers and
// Booleans bare.
QString describeAnalyticsValue(const AnalyticsValue &value);

} // namespace Corvane
