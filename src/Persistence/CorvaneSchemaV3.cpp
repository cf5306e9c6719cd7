#include "Persistence/CorvaneSchemaV3.h"

#include "Persistence/CorvaneSchemaV2.h"

namespace Corvane {

QString CorvaneSchemaV3::foldedTextTable()
{
    return QStringLiteral("SegmentFoldedText");
}

QString CorvaneSchemaV3::fullTextTable()
{
    return QStringLiteral("TranscriptSearchIndex");
}

QString CorvaneSchemaV3::pendingTranscriptTable()
{
    return QStringLiteral("SearchIndexPendingTranscript");
}

QString CorvaneSchemaV3::pendingSegmentTable()
{
    return QStringLiteral("SearchIndexPendingSegment");
}

const SchemaVersion &CorvaneSchemaV3::versionIdentifier()
{
    static const SchemaVersion version{3, 0, 0};
    return version;
}

const std::vector<const EntityDescriptor *> &CorvaneSchemaV3::models()
{
    return CorvaneSchemaV2::models();
}

namespace {

std::vector<QString> searchStatements()
{
    // Column names are those of the Segment, Transcript, Recording and
    // Speaker record classes; "_pk" is the store's row id and a to-one column
    // holds the row id of its target.
    return {
        // Look-ups of a segment by its identifier (hits, embeddings).
        QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "Segment_id" ON "Segment" ("id"))"),
        QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "Transcript_id" ON "Transcript" ("id"))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS "SegmentFoldedText" ("segment" INTEGER PRIMARY KEY, )"
                       R"("transcript" INTEGER, "startSeconds" REAL NOT NULL, "folded" TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "SegmentFoldedText_start" ON "SegmentFoldedText" )"
                       R"(("startSeconds", "segment"))"),
        QStringLiteral(R"(CREATE VIRTUAL TABLE IF NOT EXISTS "TranscriptSearchIndex" USING fts5()"
                       R"(title, body, speakers, transcriptID UNINDEXED, )"
                       R"(tokenize = 'unicode61 remove_diacritics 2'))"),
        QStringLiteral(
            R"(CREATE TABLE IF NOT EXISTS "SearchIndexPendingTranscript" ("transcript" INTEGER PRIMARY KEY))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS "SearchIndexPendingSegment" ("segment" INTEGER PRIMARY KEY))"),

        QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "Segment_search_insert" AFTER INSERT ON "Segment" BEGIN )"
                       R"(INSERT OR IGNORE INTO "SearchIndexPendingSegment" ("segment") VALUES (NEW."_pk"); )"
                       R"(INSERT OR IGNORE INTO "SearchIndexPendingTranscript" ("transcript") )"
                       R"(SELECT NEW."transcript" WHERE NEW."transcript" IS NOT NULL; END)"),
        QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "Segment_search_update" AFTER UPDATE ON "Segment" BEGIN )"
                       R"(INSERT OR IGNORE INTO "SearchIndexPendingSegment" ("segment") VALUES (NEW."_pk"); )"
                       R"(INSERT OR IGNORE INTO "SearchIndexPendingTranscript" ("transcript") )"
                       R"(SELECT NEW."transcript" WHERE NEW."transcript" IS NOT NULL; )"
                       R"(INSERT OR IGNORE INTO "SearchIndexPendingTranscript" ("transcript") )"
                       R"(SELECT OLD."transcript" WHERE OLD."transcript" IS NOT NULL; END)"),
        QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "Segment_search_delete" AFTER DELETE ON "Segment" BEGIN )"
                       R"(DELETE FROM "SegmentFoldedText" WHERE "segment" = OLD."_pk"; )"
                       R"(DELETE FROM "SearchIndexPendingSegment" WHERE "segment" = OLD."_pk"; )"
                       R"(DELETE FROM "SegmentEmbedding" WHERE "segmentID" = OLD."id"; )"
                       R"(INSERT OR IGNORE INTO "SearchIndexPendingTranscript" ("transcript") )"
                       R"(SELECT OLD."transcript" WHERE OLD."transcript" IS NOT NULL; END)"),
        QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "Transcript_search_insert" AFTER INSERT ON "Transcript" )"
                       R"(BEGIN INSERT OR IGNORE INTO "SearchIndexPendingTranscript" ("transcript") )"
                       R"(VALUES (NEW."_pk"); END)"),
        QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "Transcript_search_update" AFTER UPDATE ON "Transcript" )"
                       R"(BEGIN INSERT OR IGNORE INTO "SearchIndexPendingTranscript" ("transcript") )"
                       R"(VALUES (NEW."_pk"); END)"),
        QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "Transcript_search_delete" AFTER DELETE ON "Transcript" )"
                       R"(BEGIN DELETE FROM "TranscriptSearchIndex" WHERE rowid = OLD."_pk"; )"
                       R"(DELETE FROM "SearchIndexPendingTranscript" WHERE "transcript" = OLD."_pk"; )"
                       R"(UPDATE "SegmentFoldedText" SET "transcript" = NULL WHERE "transcript" = OLD."_pk"; END)"),
        QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "Recording_search_update" AFTER UPDATE OF "title", )"
                       R"("transcript" ON "Recording" BEGIN )"
                       R"(INSERT OR IGNORE INTO "SearchIndexPendingTranscript" ("transcript") )"
                       R"(SELECT NEW."transcript" WHERE NEW."transcript" IS NOT NULL; )"
                       R"(INSERT OR IGNORE INTO "SearchIndexPendingTranscript" ("transcript") )"
                       R"(SELECT OLD."transcript" WHERE OLD."transcript" IS NOT NULL; END)"),
        QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "Recording_search_insert" AFTER INSERT ON "Recording" BEGIN )"
                       R"(INSERT OR IGNORE INTO "SearchIndexPendingTranscript" ("transcript") )"
                       R"(SELECT NEW."transcript" WHERE NEW."transcript" IS NOT NULL; END)"),
        QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "Speaker_search_update" AFTER UPDATE OF "name" ON "Speaker" )"
                       R"(BEGIN INSERT OR IGNORE INTO "SearchIndexPendingTranscript" ("transcript") )"
                       R"(SELECT DISTINCT "transcript" FROM "Segment" WHERE "speaker" = NEW."_pk" )"
                       R"(AND "transcript" IS NOT NULL; END)"),
    };
}

} // namespace

const Schema &CorvaneSchemaV3::schema()
{
    static const Schema schema(versionIdentifier(), models(), searchStatements());
    return schema;
}

} // namespace Corvane
