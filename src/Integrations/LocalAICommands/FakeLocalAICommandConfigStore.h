#pragma once

#include "Integrations/LocalAICommands/LocalAICommandConfigStore.h"

namespace Corvane {

// The command list in memory, for the demo container and tests. It keeps
// the store contract and logs nothing.
class FakeLocalAICommandConfigStore final : public LocalAICommandConfigStore
{
public:
    explicit FakeLocalAICommandConfigStore(std::vector<LocalAICommand> commands = {});

    QCoro::Task<std::vector<LocalAICommand>> list() override;
    QCoro::Task<void> upsert(LocalAICommand command) override;
    QCoro::Task<void> remove(QUuid id) override;
    QCoro::Task<void> reorder(QList<QUuid> ids) override;

private:
    std::vector<LocalAICommand> m_storage;
};

// The same set of ids with no id twice: what reorder() needs.
bool isExactReorder(const QList<QUuid> &given, const QList<QUuid> &stored);

} // namespace Corvane
