#pragma once

#include "Models/InstalledModel.h"
#include "Transcription/SpeechModels/ModelCatalogEntry.h"
#include "Transcription/SpeechModels/ModelStoreError.h"

#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace Corvane {

// The index of installed on-device speech models: one row per variant folder
// under the models root, at most one of them the user's default in normal use.
// The index never creates, moves or deletes a model folder; whoever installs a
// model registers it here. Implementations are confined to the thread that
// made them (the main thread) and hop there on every call. Failures throw
// ModelStoreError.
class ModelStore
{
public:
    using Rows = std::vector<std::shared_ptr<InstalledModel>>;

    virtual ~ModelStore() = default;

    // Every row, newest installedAt first.
    virtual QCoro::Task<Rows> installedModels() = 0;
    // Adds a row for the entry's variant installed in `folder` (only the
    // folder's name is kept). The first model registered becomes the default.
    virtual QCoro::Task<std::shared_ptr<InstalledModel>> registerModel(const ModelCatalogEntry &entry,
                                                                       const QUrl &folder) = 0;
    // Drops the row; the folder stays on disk and no other row becomes default.
    virtual QCoro::Task<> remove(std::shared_ptr<InstalledModel> model) = 0;
    // Flags exactly this row as the default.
    virtual QCoro::Task<> setDefault(std::shared_ptr<InstalledModel> model) = 0;
    // Compares the index with the folders on disk and logs differences; never
    // fails and never changes anything.
    virtual QCoro::Task<> reconcile() = 0;

    // Told on the owner thread after each change of the index (a model
    // registered, removed or made the default); empty: nobody is told.
    void setChangeObserver(std::function<void()> observer) { m_changeObserver = std::move(observer); }

protected:
    // The row registerModel adds (a new id, installed now, no checksum).
    static std::shared_ptr<InstalledModel> makeRow(const ModelCatalogEntry &entry, const QUrl &folder, bool isDefault);
    void announceChange() const
    {
        if (m_changeObserver)
            m_changeObserver();
    }

private:
    std::function<void()> m_changeObserver;
};

} // namespace Corvane
