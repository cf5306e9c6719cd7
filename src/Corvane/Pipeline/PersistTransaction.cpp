#include "Corvane/Pipeline/PersistTransaction.h"

#include "Platform/Store/ModelContext.h"

#include <ranges>

namespace Corvane {

PersistTransaction::PersistTransaction(ModelContext &context)
    : m_context(context)
{
}

PersistTransaction::~PersistTransaction()
{
    if (!m_done)
        rollback();
}

void PersistTransaction::insert(const std::shared_ptr<PersistentModel> &model)
{
    m_context.insert(model);
    m_inserted.push_back(model);
}

void PersistTransaction::onRollback(std::function<void()> undo)
{
    m_undo.push_back(std::move(undo));
}

void PersistTransaction::commit()
{
    try {
        m_context.save();
    } catch (...) {
        rollback();
        throw;
    }
    m_done = true;
}

void PersistTransaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    for (auto &undo : std::views::reverse(m_undo))
        undo();
    // A record inserted and deleted before any save is never written: the
    // context drops it at its next save.
    for (auto &model : std::views::reverse(m_inserted)) {
        if (model->isDeleted() || model->modelContext() != &m_context)
            continue;
        try {
            m_context.deleteModel(model);
        } catch (const std::exception &) {
            // Deleting a record that was never saved touches the store only to
            // look up dependants; a store that fails here has nothing of this
            // run to lose.
        }
    }
}

} // namespace Corvane
