/*
 * Answers the desktop's search from the library through AutomationOperations. The typed terms
 * become one query text, hits become results with a title and a short passage, and a chosen result
 * opens in the main window. find stores each result in the shared m_found, so that describe, which
 * gets only identifiers, can show the passage that matched. Without operations, lookups return
 * nothing and navigation has no effect.
 */
#include "Corvane/Automation/DesktopSearch.h"

#include "Corvane/Automation/AutomationOperations.h"
#include "Corvane/Automation/EntityText.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Platform/TextFormat.h"

#include <algorithm>

namespace Corvane {

namespace {

QString titleOf(const Transcript &transcript)
{
    const auto recording = transcript.recording();
    // A title of blanks counts as none, while a title with text is returned untrimmed.
    if (recording && !recording->title().trimmed().isEmpty())
        return recording->title();
    return QStringLiteral("Transcript");
}

// The transcript's first words, for a result no search of ours found.
QString openingText(const Transcript &transcript)
{
    auto segments = transcript.segments();
    // Ordered by start time, so the opening is what was said first; segments with equal starts
    // keep their order.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    QString text;
    for (const auto &segment : segments) {
        // The last segment added may pass the limit, hence the cut at the end: segments of 150 and
        // 100 characters give 251 with the space, cut to 200.
        if (text.size() >= AutomationOperations::snippetLength)
            break;
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + segment->text().trimmed();
    }
    return EntityText::firstCharacters(text, AutomationOperations::snippetLength);
}

} // namespace

DesktopSearch::DesktopSearch(std::shared_ptr<AutomationOperations> operations, std::function<void()> raiseWindow)
    : m_operations(std::move(operations))
    , m_raiseWindow(std::move(raiseWindow))
{
}

QString DesktopSearch::query(const QStringList &terms)
{
    QStringList words;
    for (const QString &term : terms) {
        // Inner runs of whitespace shrink to one space and blank terms vanish: "  budget ", "" and
        // "Q3  plan" become "budget Q3 plan".
        const QString word = term.simplified();
        if (!word.isEmpty())
            words.append(word);
    }
    return words.join(QLatin1Char(' '));
}

QCoro::Task<std::vector<DesktopSearchResult>> DesktopSearch::find(QStringList terms) const
{
    const QString text = query(terms);
    std::vector<DesktopSearchResult> results;
    if (text.isEmpty() || !m_operations)
        co_return results;
    // Kept alive while the search runs, whatever happens to this object.
    const std::shared_ptr<AutomationOperations> operations = m_operations;
    const auto found = m_found;
    auto searching = operations->searchHits(text);
    const std::vector<SearchHit> hits = co_await std::move(searching);
    const EntityQueries lookup = operations->queries();
    for (const SearchHit &hit : hits) {
        const auto transcript = lookup.transcript(hit.transcriptID);
        if (!transcript)
            continue;
        results.push_back({uuidText(hit.transcriptID), titleOf(*transcript),
                           EntityText::firstCharacters(hit.text, AutomationOperations::snippetLength), hit.score});
        // A later search that finds the same transcript overwrites its entry, so describe shows
        // the passage of the latest match.
        found->insert(results.back().id, results.back());
    }
    co_return results;
}

std::vector<DesktopSearchResult> DesktopSearch::describe(const QStringList &identifiers) const
{
    std::vector<DesktopSearchResult> results;
    if (!m_operations)
        return results;
    const EntityQueries lookup = m_operations->queries();
    for (const QString &identifier : identifiers) {
        const auto id = parseUuid(identifier);
        // Text that is not a UUID and a transcript that is gone are both skipped, so the list can
        // be shorter than `identifiers`: match results by id, not by position.
        const auto transcript = id ? lookup.transcript(*id) : nullptr;
        if (!transcript)
            continue;
        const auto known = m_found->constFind(identifier);
        const QString passage = known != m_found->constEnd() ? known->passage : openingText(*transcript);
        // The score is 0 because no query is being ranked here.
        results.push_back({identifier, titleOf(*transcript), passage, 0});
    }
    return results;
}

bool DesktopSearch::open(const QString &identifier) const
{
    const auto id = parseUuid(identifier);
    // The transcript is looked up first because openTranscript does not check it; on false neither
    // the selection nor the window changes.
    if (!m_operations || !id || !m_operations->queries().transcript(*id))
        return false;
    m_operations->openTranscript(*id);
    if (m_raiseWindow)
        m_raiseWindow();
    return true;
}

void DesktopSearch::showSearch(const QStringList &terms) const
{
    if (!m_operations)
        return;
    // Terms that come down to nothing still select the search screen, with an empty query.
    m_operations->showSearch(query(terms));
    if (m_raiseWindow)
        m_raiseWindow();
}

} // namespace Corvane
