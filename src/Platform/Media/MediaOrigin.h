#pragma once

namespace Corvane {

// Where a media file came from, which decides how a cut in it is judged.
// The app's own recordings are fragmented MP4 files, and one cut off by a kill
// ends inside its last fragment: that file reads up to the cut, and what
// reached the disk is kept. A file from outside (an import) that ends inside a
// fragment was cut short on its way here (a download or copy broken off) and
// is refused like any other file cut short. A fragmented file cut exactly
// between two fragments looks whole either way: nothing in it tells.
enum class MediaOrigin {
    ownRecording, // read up to a cut in the last fragment
    imported,     // refuse a file that ends inside a fragment
};

} // namespace Corvane
