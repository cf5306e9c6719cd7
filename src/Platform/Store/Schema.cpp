/*
 * Converts schema versions to text and back, and finds a schema's record classes by address or by
 * name.
 */
#include "Platform/Store/Schema.h"

#include <QStringList>

#include <algorithm>

namespace Corvane {

QString SchemaVersion::toString() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

// Needs exactly three non-negative integers: "1.2.3" parses, while "1.2", "1..3" and "1.-2.3" give
// no version.
std::optional<SchemaVersion> SchemaVersion::parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    SchemaVersion version;
    int *fields[] = {&version.major, &version.minor, &version.patch};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        *fields[i] = parts[i].toInt(&ok);
        if (!ok || *fields[i] < 0)
            return std::nullopt;
    }
    return version;
}

// Only pointers to the descriptors are kept, so these must outlive the schema.
Schema::Schema(SchemaVersion version, std::vector<const EntityDescriptor *> entities,
               std::vector<QString> auxiliaryStatements)
    : m_version(version)
    , m_entities(std::move(entities))
    , m_auxiliaryStatements(std::move(auxiliaryStatements))
{
}

// Compares addresses: another descriptor object with the same name is not contained.
bool Schema::contains(const EntityDescriptor &entity) const
{
    return std::find(m_entities.begin(), m_entities.end(), &entity) != m_entities.end();
}

// Names match exactly, case included; an unknown one gives nullptr.
const EntityDescriptor *Schema::entity(const QString &name) const
{
    for (const auto *entity : m_entities) {
        if (entity->name == name)
            return entity;
    }
    return nullptr;
}

} // namespace Corvane
