#pragma once

#include <QString>

namespace Corvane {

// Front matter must stay valid YAML whatever a title, summary or name holds.
namespace YamlScalar {

// The value as a plain scalar when YAML reads it back unchanged as text-like
// content, else double-quoted with escapes. Empty stays empty.
QString scalar(const QString &value);
// The value as the inside of a double-quoted scalar (no surrounding quotes).
QString escapedInsideQuotes(const QString &value);
// The value as the inside of a single-quoted scalar (no surrounding quotes):
// a quote is doubled. Such a scalar has no escapes, so what it cannot hold is
// left out: a line break or tab becomes a space, other controls are dropped.
QString escapedInsideSingleQuotes(const QString &value);

} // namespace YamlScalar

} // namespace Corvane
