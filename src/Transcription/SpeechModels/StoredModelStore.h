#pragma once

#include "Platform/SerialService.h"
#include "Transcription/SpeechModels/ModelStore.h"

namespace Corvane {

class ModelContext;

// The installed-model index in the record store, through the main context.
// A save that fails is rolled back in the context (the new row withdrawn, the
// default flags restored, a removed row put back), so a later save by anyone
// never persists a change that was reported as failed.
class StoredModelStore final : public ModelStore, protected SerialService
{
public:
    StoredModelStore(ModelContext &modelContext, QUrl modelsRoot);

    QCoro::Task<Rows> installedModels() override;
    QCoro::Task<std::shared_ptr<InstalledModel>> registerModel(const ModelCatalogEntry &entry,
                                                               const QUrl &folder) override;
    QCoro::Task<> remove(std::shared_ptr<InstalledModel> model) override;
    QCoro::Task<> setDefault(std::shared_ptr<InstalledModel> model) override;
    QCoro::Task<> reconcile() override;

    const QUrl &modelsRoot() const { return m_modelsRoot; }

private:
    QCoro::Task<> toOwnerThread();
    Rows fetchAll(bool newestFirst);
    void save();

    ModelContext &m_context;
    QUrl m_modelsRoot;
};

} // namespace Corvane
