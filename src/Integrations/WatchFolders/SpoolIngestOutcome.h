#pragma once

// What became of one spooled file handed to the import: stored as a recording
// (the spool entry may go), or not stored (it stays for the next launch).
// A failed import says why, and where it left the file when it had moved it
// (into the vault), so that the entry follows the file.

#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane {

struct SpoolIngestOutcome
{
    enum class Result { stored, failed };

    Result result = Result::failed;
    std::optional<QUrl> fileNowAt; // failed after moving the file: where it lies now
    QString failureReason;         // failed: the import's own words; may be empty

    static const SpoolIngestOutcome stored;
    static const SpoolIngestOutcome failed;
    static SpoolIngestOutcome failure(QString reason, std::optional<QUrl> fileNowAt = std::nullopt)
    {
        return {Result::failed, std::move(fileNowAt), std::move(reason)};
    }

    bool isStored() const { return result == Result::stored; }
    bool operator==(const SpoolIngestOutcome &) const = default;
};

inline const SpoolIngestOutcome SpoolIngestOutcome::stored{SpoolIngestOutcome::Result::stored, std::nullopt, {}};
inline const SpoolIngestOutcome SpoolIngestOutcome::failed{SpoolIngestOutcome::Result::failed, std::nullopt, {}};

} // namespace Corvane
