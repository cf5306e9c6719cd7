#pragma once

namespace Corvane {

// What became of one spooled file handed to the import: stored as a recording
// (the spool entry may go), or not stored (it stays for the next launch).
enum class SpoolIngestOutcome { stored, failed };

} // namespace Corvane
