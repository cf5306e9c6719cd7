#pragma once

#include <QString>

namespace Corvane {

// The folder real recorders write into ("Corvane/recordings" under the data
// home), created on demand, and the names of the files in it.
namespace RecordingsFolder {

// Creates the folder (with its parents) and returns it; throws nothing. On
// failure returns an empty string and sets *error to
// "Failed to create recordings directory: <reason>".
QString ensure(QString *error);

// A fresh capture file name: an upper-case UUID followed by ".m4a".
QString newAudioFileName();

} // namespace RecordingsFolder

} // namespace Corvane
