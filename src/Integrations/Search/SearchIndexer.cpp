#include "Integrations/Search/SearchIndexer.h"

#include "Integrations/Search/TranscriptSnapshot.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneSchemaV3.h"
#include "Platform/Logging/Logger.h"
#include "Platform/SearchIndex/FoldedTextIndex.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/SqlNames.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/TextFormat.h"

namespace Corvane {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("SpotlightIndexer"));
    return logger;
}

FullTextIndex fullTextIndex(SqliteDatabase &database)
{
    return FullTextIndex(database, CorvaneSchemaV3::fullTextTable(),
                         {QStringLiteral("title"), QStringLiteral("body"), QStringLiteral("speakers")},
                         QStringLiteral("transcriptID"));
}

qint64 countOf(SqliteDatabase &database, const QString &table)
{
    const auto rows = database.query(QLatin1String("SELECT count(*) FROM ") + quotedName(table));
    return rows.empty() ? 0 : std::get<qint64>(rows.front().front());
}

} // namespace

SearchIndexer::SearchIndexer(ModelContainer &container)
    : m_container(container)
{
    m_participant = m_container.addSaveParticipant([this](SqliteDatabase &database) { indexPending(database); });
    catchUp();
}

SearchIndexer::~SearchIndexer()
{
    m_container.removeSaveParticipant(m_participant);
}

int SearchIndexer::catchUp()
{
    auto &database = m_container.database();
    try {
        database.execute(QStringLiteral("BEGIN IMMEDIATE"));
        const QString segments = quotedName(Segment::entity().name);
        const QString transcripts = quotedName(Transcript::entity().name);
        if (countOf(database, CorvaneSchemaV3::fullTextTable()) == 0)
            database.execute(
                QLatin1String("INSERT OR IGNORE INTO ") + quotedName(CorvaneSchemaV3::pendingTranscriptTable())
                + QLatin1String(" (\"transcript\") SELECT ") + rowIdColumn() + QLatin1String(" FROM ") + transcripts);
        if (countOf(database, CorvaneSchemaV3::foldedTextTable()) == 0)
            database.execute(
                QLatin1String("INSERT OR IGNORE INTO ") + quotedName(CorvaneSchemaV3::pendingSegmentTable())
                + QLatin1String(" (\"segment\") SELECT ") + rowIdColumn() + QLatin1String(" FROM ") + segments);
        const int written = indexPending(database);
        database.execute(QStringLiteral("COMMIT"));
        if (written > 0)
            log().info(u"Search index caught up: %1 transcripts indexed.", written);
        return written;
    } catch (const std::exception &error) {
        try {
            database.execute(QStringLiteral("ROLLBACK"));
        } catch (const SqliteError &) {
        }
        const auto *known = dynamic_cast<const CorvaneError *>(&error);
        log().error(u"Search index catch-up failed: %1",
                    pub(known ? known->message() : QString::fromUtf8(error.what())));
        return 0;
    }
}

int SearchIndexer::indexPending(SqliteDatabase &database)
{
    const QString pendingSegments = quotedName(CorvaneSchemaV3::pendingSegmentTable());
    const QString pendingTranscripts = quotedName(CorvaneSchemaV3::pendingTranscriptTable());

    FoldedTextIndex folded(database, CorvaneSchemaV3::foldedTextTable());
    const auto segmentRows = database.query(QLatin1String("SELECT s.") + rowIdColumn()
                                            + QLatin1String(", s.\"transcript\", s.\"startSeconds\", s.\"text\" FROM ")
                                            + pendingSegments + QLatin1String(" p JOIN ")
                                            + quotedName(Segment::entity().name) + QLatin1String(" s ON s.")
                                            + rowIdColumn() + QLatin1String(" = p.\"segment\""));
    for (const auto &row : segmentRows) {
        const auto *owner = std::get_if<qint64>(&row[1]);
        const auto *start = std::get_if<double>(&row[2]);
        const auto *text = std::get_if<QString>(&row[3]);
        folded.put(std::get<qint64>(row[0]), owner ? std::optional<qint64>(*owner) : std::nullopt, start ? *start : 0.0,
                   text ? *text : QString());
    }
    database.execute(QLatin1String("DELETE FROM ") + pendingSegments);

    const auto transcriptRows = database.query(QLatin1String("SELECT \"transcript\" FROM ") + pendingTranscripts);
    if (transcriptRows.empty())
        return 0;
    // A context of its own reads the rows this transaction wrote.
    ModelContext reader(m_container);
    auto index = fullTextIndex(database);
    int written = 0;
    for (const auto &row : transcriptRows) {
        const qint64 key = std::get<qint64>(row.front());
        const auto transcript = reader.model<Transcript>(
            PersistentIdentifier{m_container.storeIdentifier(), Transcript::entity().name, key});
        if (!transcript) {
            index.remove(key);
            continue;
        }
        const auto snapshot = TranscriptSnapshot::of(*transcript);
        index.put(key, {snapshot.title, snapshot.body, snapshot.speakerNames.join(QStringLiteral(", "))},
                  uuidText(snapshot.id));
        ++written;
    }
    database.execute(QLatin1String("DELETE FROM ") + pendingTranscripts);
    return written;
}

std::vector<FullTextMatch> SearchIndexer::searchTranscripts(const QString &query, int limit)
{
    try {
        return fullTextIndex(m_container.database()).search(query, limit);
    } catch (const SqliteError &error) {
        log().error(u"Full-text search failed: %1", pub(error.message()));
        return {};
    }
}

qint64 SearchIndexer::indexedTranscriptCount()
{
    try {
        return fullTextIndex(m_container.database()).count();
    } catch (const SqliteError &error) {
        log().error(u"Full-text count failed: %1", pub(error.message()));
        return 0;
    }
}

} // namespace Corvane
