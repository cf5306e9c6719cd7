#pragma once

#include <QString>

namespace Corvane {

// Cleans recogniser text of special tokens such as "<|endoftext|>".
namespace TranscriptionTextSanitizer {

// A text without "<|" is returned untouched (spacing included). Otherwise every
// "<|…|>" token is removed, runs of spaces/tabs become one space and both ends
// are trimmed; the result may be empty.
QString strip(const QString &text);

} // namespace TranscriptionTextSanitizer
} // namespace Corvane
