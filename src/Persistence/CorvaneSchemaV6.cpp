/*
 * Keeps the entities of 5.0.0 and appends to its auxiliary SQL, for two key columns, a delete of
 * duplicates and a unique index. The inherited statements come first.
 */
#include "Persistence/CorvaneSchemaV6.h"

#include "Persistence/CorvaneSchemaV5.h"

namespace Corvane {

namespace {

// The duplicates of one key column dropped (the first stored row stays),
// then a unique index over the column's non-empty values.
std::vector<QString> uniqueRuleKey(const QString &column)
{
    const QString nonEmpty = QStringLiteral(R"("%1" IS NOT NULL AND "%1" <> '')").arg(column);
    // The delete has to run before the index, which SQLite refuses to create over repeated values.
    // With rows 1 and 2 holding "a" and row 3 holding an empty string, row 2 goes: 1 is the lowest
    // "_pk" of its group, and 3 fails the filter in both statements, so it is neither deleted nor
    // indexed.
    return {
        QStringLiteral(R"(DELETE FROM "MeetingAutoRecordRule" WHERE %1 AND "_pk" NOT IN )"
                       R"((SELECT MIN("_pk") FROM "MeetingAutoRecordRule" WHERE %1 GROUP BY "%2"))")
            .arg(nonEmpty, column),
        QStringLiteral(R"(CREATE UNIQUE INDEX IF NOT EXISTS "MeetingAutoRecordRule_unique_%1" )"
                       R"(ON "MeetingAutoRecordRule" ("%1") WHERE %2)")
            .arg(column, nonEmpty),
    };
}

} // namespace

const SchemaVersion &CorvaneSchemaV6::versionIdentifier()
{
    static const SchemaVersion version{6, 0, 0};
    return version;
}

const std::vector<const EntityDescriptor *> &CorvaneSchemaV6::models()
{
    return CorvaneSchemaV5::models();
}

const Schema &CorvaneSchemaV6::schema()
{
    static const Schema schema(versionIdentifier(), models(), [] {
        std::vector<QString> statements(CorvaneSchemaV5::schema().auxiliaryStatements());
        for (const QString &column : {QStringLiteral("bundleID"), QStringLiteral("calendarID")}) {
            for (QString &statement : uniqueRuleKey(column))
                statements.push_back(std::move(statement));
        }
        return statements;
    }());
    return schema;
}

} // namespace Corvane
