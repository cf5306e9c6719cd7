#pragma once

#include "Transcription/SpeechModels/ModelStore.h"

#include <stdexcept>

namespace Corvane::Testing {

// An installed-model index that cannot be read: every listing throws, and
// the changes do nothing.
class UnreadableModelStore final : public ModelStore
{
public:
    QCoro::Task<Rows> installedModels() override
    {
        throw std::runtime_error("the index is unreadable");
        co_return Rows{};
    }
    QCoro::Task<std::shared_ptr<InstalledModel>> registerModel(const ModelCatalogEntry &, const QUrl &) override
    {
        co_return std::shared_ptr<InstalledModel>();
    }
    QCoro::Task<> remove(std::shared_ptr<InstalledModel>) override { co_return; }
    QCoro::Task<> setDefault(std::shared_ptr<InstalledModel>) override { co_return; }
    QCoro::Task<> reconcile() override { co_return; }
};

} // namespace Corvane::Testing
