#pragma once

#include "Platform/Store/EntityDescriptor.h"

#include <QString>

#include <compare>
#include <optional>
#include <vector>

namespace Corvane {

struct SchemaVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;

    QString toString() const;
    static std::optional<SchemaVersion> parse(const QString &text);
    friend auto operator<=>(const SchemaVersion &, const SchemaVersion &) = default;
};

// One version of the data model: its identifier, its record classes in order,
// and further SQL objects the version keeps beside their tables (indexes,
// full-text tables, triggers). Those statements must be idempotent ("IF NOT
// EXISTS"): they run in the transaction that creates or migrates a store.
class Schema
{
public:
    Schema(SchemaVersion version, std::vector<const EntityDescriptor *> entities,
           std::vector<QString> auxiliaryStatements = {});

    const std::vector<QString> &auxiliaryStatements() const { return m_auxiliaryStatements; }

    const SchemaVersion &version() const { return m_version; }
    const std::vector<const EntityDescriptor *> &entities() const { return m_entities; }
    bool contains(const EntityDescriptor &entity) const;
    const EntityDescriptor *entity(const QString &name) const;

private:
    SchemaVersion m_version;
    std::vector<const EntityDescriptor *> m_entities;
    std::vector<QString> m_auxiliaryStatements;
};

// A custom step between two versions. The store migrates lightweight changes
// (new record classes, new properties) by itself; a stage is for anything
// more.
struct MigrationStage
{
    const Schema *from = nullptr;
    const Schema *to = nullptr;
};

// The versions a store may have been written with, oldest first, and the
// custom stages between them.
struct SchemaMigrationPlan
{
    std::vector<const Schema *> schemas;
    std::vector<MigrationStage> stages;
};

} // namespace Corvane
