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

// One version of the data model: its identifier and its record classes, in order.
class Schema
{
public:
    Schema(SchemaVersion version, std::vector<const EntityDescriptor *> entities);

    const SchemaVersion &version() const { return m_version; }
    const std::vector<const EntityDescriptor *> &entities() const { return m_entities; }
    bool contains(const EntityDescriptor &entity) const;
    const EntityDescriptor *entity(const QString &name) const;

private:
    SchemaVersion m_version;
    std::vector<const EntityDescriptor *> m_entities;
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
