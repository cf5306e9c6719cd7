#pragma once

#include "Transcription/SpeechModels/ModelStore.h"

#include <QHash>
#include <QUuid>

namespace Corvane {

// The installed-model index in memory, for the demo build and previews: the
// same rules as the stored index, without persistence or logging.
class FakeModelStore final : public ModelStore
{
public:
    // Rows entered in order under their id; a later row replaces an earlier
    // one with the same id.
    explicit FakeModelStore(const Rows &seed = {});

    QCoro::Task<Rows> installedModels() override;
    QCoro::Task<std::shared_ptr<InstalledModel>> registerModel(const ModelCatalogEntry &entry,
                                                               const QUrl &folder) override;
    QCoro::Task<> remove(std::shared_ptr<InstalledModel> model) override;
    QCoro::Task<> setDefault(std::shared_ptr<InstalledModel> model) override;
    QCoro::Task<> reconcile() override;

private:
    QHash<QUuid, std::shared_ptr<InstalledModel>> m_byID;
};

} // namespace Corvane
