#pragma once

#include <QString>

namespace Corvane {

// The folder real recorders write into ("Corvane/recordings" under the data
// home), created on demand, and the names of the files in it.
namespace RecordingsFolder {

// Creates the folder (with its parents) and returns it. Throws
// RecordingsFolderError when it cannot be created.
QString ensure();

// A fresh capture file name: an upper-case UUID followed by ".m4a".
QString newAudioFileName();

} // namespace RecordingsFolder

} // namespace Corvane
