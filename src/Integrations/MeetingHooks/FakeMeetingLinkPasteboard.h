/*
 * Plays the clipboard from memory: a read leaves the staged text in place, so repeated reads give
 * the same answer until stage() replaces it.
 */
#pragma once

#include "Integrations/MeetingHooks/MeetingLinkPasteboard.h"

namespace Corvane {

// Answers the staged text and counts the reads.
class FakeMeetingLinkPasteboard final : public MeetingLinkPasteboard
{
public:
    explicit FakeMeetingLinkPasteboard(std::optional<QString> staged = std::nullopt)
        : m_staged(std::move(staged))
    {
    }
    QCoro::Task<std::optional<QString>> readLink() override;
    // Leaves the read count as it is; std::nullopt takes the staged text away.
    void stage(std::optional<QString> text) { m_staged = std::move(text); }
    int readCallCount() const { return m_reads; }

private:
    std::optional<QString> m_staged;
    int m_reads = 0;
};

} // namespace Corvane
