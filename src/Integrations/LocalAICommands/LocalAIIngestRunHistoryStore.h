#pragma once

// The run history of local AI commands: ".corvane/ai-ingest-runs.jsonl"
// under the vault root, one record per line, oldest first, at most
// maxLineCount lines (every line counts, empty and unreadable ones too).
//
// What the store guarantees:
//  - append() adds the record as the newest line and drops the oldest lines
//    beyond the cap; the file is replaced atomically (a reader sees the old
//    or the new file), and appends are serialised by an exclusive lock on a
//    lock file beside it, so two stores, threads or processes writing the
//    same history never lose each other's lines;
//  - a history over maxFileBytes (far more than the cap's lines of runs) is
//    not loaded: append() moves it aside whole to the first free
//    "ai-ingest-runs.jsonl.<n>" and begins a new one; a history that exists
//    but cannot be read is left as it is and nothing is appended;
//  - latest() walks from the newest line back, decoding only until it has
//    `limit` records; empty lines, lines that do not decode and records of
//    another version are skipped (the last two logged);
//  - clear() empties an existing file and never creates the folder;
//  - nothing throws: failures are logged and the history is left as it was.
// The work runs on a worker thread; callers await it.

#include "Integrations/LocalAICommands/LocalAIIngestRunRecord.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <vector>

namespace Corvane {

class LocalAIIngestRunHistoryStore
{
public:
    static inline const QString folderName = QStringLiteral(".corvane");
    static inline const QString fileName = QStringLiteral("ai-ingest-runs.jsonl");
    static constexpr int defaultMaxLineCount = 1000;
    static constexpr qint64 defaultMaxFileBytes = 64 * 1024 * 1024;

    explicit LocalAIIngestRunHistoryStore(int maxLineCount = defaultMaxLineCount,
                                          qint64 maxFileBytes = defaultMaxFileBytes);

    int maxLineCount() const { return m_maxLineCount; }
    static QString historyPath(const QString &vaultRoot);

    QCoro::Task<void> append(LocalAIIngestRunRecord record, QString vaultRoot);
    QCoro::Task<std::vector<LocalAIIngestRunRecord>> latest(int limit, QString vaultRoot);
    QCoro::Task<void> clear(QString vaultRoot);

    // The same work on the calling thread.
    void appendNow(const LocalAIIngestRunRecord &record, const QString &vaultRoot) const;
    std::vector<LocalAIIngestRunRecord> latestNow(int limit, const QString &vaultRoot) const;
    void clearNow(const QString &vaultRoot) const;

    // Lines ended by line feeds; bytes after the last one are one more line.
    static QList<QByteArray> splitLines(const QByteArray &content);

private:
    int m_maxLineCount;
    qint64 m_maxFileBytes;
};

} // namespace Corvane
