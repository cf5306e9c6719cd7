#pragma once

// The library as the desktop's own search shows it (the shell's search and
// the launcher's runner): the library's search over the words typed, one
// result per transcript, best first, each with its title and the passage
// that matched; activating a result opens that transcript in the main
// window, and "more results" opens the search screen with the words.
// Transcripts in the trash are never found. Main thread.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

namespace Corvane {

class AutomationOperations;

struct DesktopSearchResult
{
    QString id;      // the transcript's identifier, as result identifiers carry it
    QString title;   // the recording's title, else "Transcript"
    QString passage; // what matched, at most 200 characters
    double score = 0;
};

class DesktopSearch
{
public:
    // `raiseWindow` brings the main window to the front (may be empty).
    DesktopSearch(std::shared_ptr<AutomationOperations> operations, std::function<void()> raiseWindow);

    // Nothing for blank words or before the library is open.
    QCoro::Task<std::vector<DesktopSearchResult>> find(QStringList terms) const;
    // The results among `identifiers` the library still has, in their order,
    // with the passage that matched when a search found them.
    std::vector<DesktopSearchResult> describe(const QStringList &identifiers) const;
    // False for an identifier that names no transcript.
    bool open(const QString &identifier) const;
    void showSearch(const QStringList &terms) const;

    static QString query(const QStringList &terms);

private:
    std::shared_ptr<AutomationOperations> m_operations;
    std::function<void()> m_raiseWindow;
    // What the searches found, by identifier: the passages for describe().
    std::shared_ptr<QHash<QString, DesktopSearchResult>> m_found = std::make_shared<QHash<QString, DesktopSearchResult>>();
};

} // namespace Corvane
