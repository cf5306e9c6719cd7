#pragma once

// Hands the pages the heap holds free back to the system. Start-up leaves
// several megabytes of freed memory (parsed settings, compiled QML, the
// first frames' scratch) inside the allocator's arenas, where it stays
// counted as the process's own until something reuses it; an idle window
// never does. Where the C library cannot do this, it does nothing.
//
//   HeapTrim::returnFreePages();   // once start-up has settled

namespace Corvane::HeapTrim {

// True when pages were returned.
bool returnFreePages();

} // namespace Corvane::HeapTrim
