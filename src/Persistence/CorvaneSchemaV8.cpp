#include "Persistence/CorvaneSchemaV8.h"

#include "Persistence/CorvaneSchemaV7.h"

namespace Corvane {

const SchemaVersion &CorvaneSchemaV8::versionIdentifier()
{
    static const SchemaVersion version{8, 0, 0};
    return version;
}

const std::vector<const EntityDescriptor *> &CorvaneSchemaV8::models()
{
    return CorvaneSchemaV7::models();
}

const Schema &CorvaneSchemaV8::schema()
{
    static const Schema schema(versionIdentifier(), models(), [] {
        std::vector<QString> statements(CorvaneSchemaV7::schema().auxiliaryStatements());
        const std::vector<QString> added{
            // The newest few transcripts and recordings are read from the
            // end of these instead of sorting every row.
            QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "Transcript_createdAt" ON "Transcript" ("createdAt"))"),
            QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "Recording_createdAt" ON "Recording" ("createdAt"))"),
            // Only translated copies have a source; the sweep of copies
            // whose source is gone reads just them.
            QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "Transcript_parentTranscriptID" ON "Transcript" )"
                           R"(("parentTranscriptID") WHERE "parentTranscriptID" IS NOT NULL)"),
        };
        statements.insert(statements.end(), added.begin(), added.end());
        return statements;
    }());
    return schema;
}

} // namespace Corvane
