/*
 * Opens nothing: open() adds each link to a list in call order, duplicates included, and the
 * outcome can be changed between calls.
 */
#pragma once

#include "Integrations/MeetingHooks/MeetingLinkOpener.h"

#include <QList>

namespace Corvane {

// Records the links and answers the scripted outcome.
class FakeMeetingLinkOpener final : public MeetingLinkOpener
{
public:
    explicit FakeMeetingLinkOpener(bool outcome)
        : m_outcome(outcome)
    {
    }
    QCoro::Task<bool> open(QUrl url) override;
    void setOutcome(bool outcome) { m_outcome = outcome; }
    // A reference to the live list: later open() calls show through it.
    const QList<QUrl> &openedURLs() const { return m_opened; }

private:
    bool m_outcome;
    QList<QUrl> m_opened;
};

} // namespace Corvane
