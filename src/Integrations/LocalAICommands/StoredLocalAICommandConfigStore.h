#pragma once

#include "Integrations/LocalAICommands/LocalAICommandConfigStore.h"

namespace Corvane {

class ModelContext;

// The command list in the record store: one LocalAICommandRecord per command
// (the command as JSON, its place as orderIndex). A new command goes after
// the largest orderIndex (0 in an empty store); reorder() numbers every row
// 0, 1, 2, … Each change ends in one save; a save that fails is rolled back
// in the context (the new row withdrawn, old payloads and positions put
// back), so no later save by anyone writes a change reported as failed.
class StoredLocalAICommandConfigStore final : public LocalAICommandConfigStore
{
public:
    explicit StoredLocalAICommandConfigStore(ModelContext &modelContext);

    QCoro::Task<std::vector<LocalAICommand>> list() override;
    QCoro::Task<void> upsert(LocalAICommand command) override;
    QCoro::Task<void> remove(QUuid id) override;
    QCoro::Task<void> reorder(QList<QUuid> ids) override;

private:
    ModelContext &m_context;
};

} // namespace Corvane
