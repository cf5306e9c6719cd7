#pragma once

// What one edit of a transcript's records came to. An edit that changes
// nothing is not saved; one that is refused (a blank name, a speaker that is
// not stored) changes nothing either; one whose save failed was put back as
// stored, and says why in the store's words.

#include <QString>

#include <memory>

namespace Corvane {

class Speaker;

struct TranscriptEdit
{
    enum class Outcome { saved, unchanged, refused, failed };

    Outcome outcome = Outcome::unchanged;
    // The store's reason, for a failed save; empty otherwise.
    QString failure{};
    // The speaker an edit made (a new person), once it is stored.
    std::shared_ptr<Speaker> speaker{};

    bool isSaved() const { return outcome == Outcome::saved; }
    bool failed() const { return outcome == Outcome::failed; }
    // Nothing went wrong: saved, or nothing to save.
    bool isKept() const { return outcome == Outcome::saved || outcome == Outcome::unchanged; }
};

} // namespace Corvane
