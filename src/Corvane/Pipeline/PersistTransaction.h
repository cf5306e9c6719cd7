#pragma once

// One save of a run's records, all or nothing. Records the run creates are
// inserted through it; changes to records that already existed register how
// to restore them. commit() saves the model context; when the save throws,
// or the transaction is dropped without a commit, every record it inserted
// is taken back out of the context and every registered change undone, so a
// later save (a hook, a settings edit) never stores a half-built transcript.
// Main thread only.

#include <functional>
#include <memory>
#include <vector>

namespace Corvane {

class ModelContext;
class PersistentModel;

class PersistTransaction
{
public:
    explicit PersistTransaction(ModelContext &context);
    ~PersistTransaction();
    PersistTransaction(const PersistTransaction &) = delete;
    PersistTransaction &operator=(const PersistTransaction &) = delete;

    ModelContext &context() const { return m_context; }

    void insert(const std::shared_ptr<PersistentModel> &model);
    // Runs when the transaction rolls back, in reverse order of registration.
    void onRollback(std::function<void()> undo);

    // Saves the context. Throws the store's error after rolling back.
    void commit();
    void rollback();

private:
    ModelContext &m_context;
    std::vector<std::shared_ptr<PersistentModel>> m_inserted;
    std::vector<std::function<void()>> m_undo;
    bool m_done = false;
};

} // namespace Corvane
