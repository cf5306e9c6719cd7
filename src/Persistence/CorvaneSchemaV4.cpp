#include "Persistence/CorvaneSchemaV4.h"

#include "Persistence/CorvaneSchemaV3.h"

namespace Corvane {

QString CorvaneSchemaV4::trigramTable()
{
    return QStringLiteral("SegmentTrigramIndex");
}

QString CorvaneSchemaV4::embeddingChangesTable()
{
    return QStringLiteral("SegmentEmbeddingChanges");
}

const SchemaVersion &CorvaneSchemaV4::versionIdentifier()
{
    static const SchemaVersion version{4, 0, 0};
    return version;
}

const std::vector<const EntityDescriptor *> &CorvaneSchemaV4::models()
{
    return CorvaneSchemaV3::models();
}

namespace {

std::vector<QString> statements()
{
    std::vector<QString> all = CorvaneSchemaV3::schema().auxiliaryStatements();
    const std::vector<QString> added{
        // The folded text is the content; the index keeps only which
        // segments hold each trigram (no positions: a search checks its
        // candidates against the text itself). The text is folded already,
        // so the tokenizer compares it as it is.
        QStringLiteral(R"(CREATE VIRTUAL TABLE IF NOT EXISTS "SegmentTrigramIndex" USING fts5()"
                       R"("folded", content = 'SegmentFoldedText', content_rowid = 'segment', )"
                       R"(tokenize = 'trigram case_sensitive 1', detail = 'none'))"),
        // Indexes the folded text a 3.0.0 store already has (nothing in a
        // new store). Every later migration runs it again: it rebuilds only
        // an index that does not hold one entry per folded text (the
        // triggers below keep it so), since a rebuild of a large library
        // takes seconds before the window can show.
        QStringLiteral(R"(INSERT INTO "SegmentTrigramIndex" ("SegmentTrigramIndex") SELECT 'rebuild' )"
                       R"(WHERE (SELECT count(*) FROM "SegmentTrigramIndex_docsize") )"
                       R"(<> (SELECT count(*) FROM "SegmentFoldedText"))"),
        QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "SegmentFoldedText_trigram_insert" AFTER INSERT )"
                       R"(ON "SegmentFoldedText" BEGIN )"
                       R"(INSERT INTO "SegmentTrigramIndex" (rowid, "folded") VALUES (NEW."segment", NEW."folded"); )"
                       R"(END)"),
        QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "SegmentFoldedText_trigram_delete" AFTER DELETE )"
                       R"(ON "SegmentFoldedText" BEGIN )"
                       R"(INSERT INTO "SegmentTrigramIndex" ("SegmentTrigramIndex", rowid, "folded") )"
                       R"(VALUES ('delete', OLD."segment", OLD."folded"); END)"),
        QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "SegmentFoldedText_trigram_update" AFTER UPDATE )"
                       R"(OF "segment", "folded" ON "SegmentFoldedText" BEGIN )"
                       R"(INSERT INTO "SegmentTrigramIndex" ("SegmentTrigramIndex", rowid, "folded") )"
                       R"(VALUES ('delete', OLD."segment", OLD."folded"); )"
                       R"(INSERT INTO "SegmentTrigramIndex" (rowid, "folded") VALUES (NEW."segment", NEW."folded"); )"
                       R"(END)"),

        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS "SegmentEmbeddingChanges" ()"
                       R"("id" INTEGER PRIMARY KEY CHECK ("id" = 1), "generation" INTEGER NOT NULL))"),
        QStringLiteral(R"(INSERT OR IGNORE INTO "SegmentEmbeddingChanges" ("id", "generation") VALUES (1, 0))"),
        QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "SegmentEmbedding_changes_update" AFTER UPDATE )"
                       R"(ON "SegmentEmbedding" BEGIN )"
                       R"(UPDATE "SegmentEmbeddingChanges" SET "generation" = "generation" + 1 WHERE "id" = 1; END)"),
        QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS "SegmentEmbedding_changes_delete" AFTER DELETE )"
                       R"(ON "SegmentEmbedding" BEGIN )"
                       R"(UPDATE "SegmentEmbeddingChanges" SET "generation" = "generation" + 1 WHERE "id" = 1; END)"),
    };
    all.insert(all.end(), added.begin(), added.end());
    return all;
}

} // namespace

const Schema &CorvaneSchemaV4::schema()
{
    static const Schema schema(versionIdentifier(), models(), statements());
    return schema;
}

} // namespace Corvane
