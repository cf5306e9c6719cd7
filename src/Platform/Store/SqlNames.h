#pragma once

#include <QString>

namespace Corvane {

// A table or column name as SQL text: always double-quoted, inner quotes
// doubled. Names come from record descriptors only, never from input.
inline QString quotedName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The hidden row id of every table: the store's identity of a record. Its
// name, and the name as SQL text.
inline QString rowIdName()
{
    return QStringLiteral("_pk");
}

inline QString rowIdColumn()
{
    return quotedName(rowIdName());
}

} // namespace Corvane
