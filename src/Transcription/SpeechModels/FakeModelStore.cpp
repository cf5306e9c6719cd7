/*
 * Keeps the model rows in a hash by id, and checks each change before making it, then announces
 * it. Listings hand out the stored objects themselves, so a new default also shows in lists
 * returned earlier.
 */
#include "Transcription/SpeechModels/FakeModelStore.h"

#include <algorithm>

namespace Corvane {

FakeModelStore::FakeModelStore(const Rows &seed)
{
    for (const auto &row : seed)
        if (row)
            m_byID.insert(row->id(), row);
}

QCoro::Task<ModelStore::Rows> FakeModelStore::installedModels()
{
    // A QHash has no useful order, so rows are sorted newest first. The comparison needs no null
    // check because the constructor drops null rows.
    Rows rows(m_byID.cbegin(), m_byID.cend());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a->installedAt() > b->installedAt(); });
    co_return rows;
}

QCoro::Task<std::shared_ptr<InstalledModel>> FakeModelStore::registerModel(const ModelCatalogEntry &entry,
                                                                           const QUrl &folder)
{
    for (const auto &row : std::as_const(m_byID))
        if (row->variantID() == entry.variantID)
            throw ModelStoreError::duplicateVariant(entry.variantID);
    // Emptiness is read before the insert; afterwards it would be false for every row.
    auto row = makeRow(entry, folder, m_byID.isEmpty());
    m_byID.insert(row->id(), row);
    announceChange();
    co_return row;
}

QCoro::Task<> FakeModelStore::remove(std::shared_ptr<InstalledModel> model)
{
    // Removing the default row promotes no other.
    if (!m_byID.remove(model->id()))
        throw ModelStoreError::notFound(model->variantID());
    announceChange();
    co_return;
}

QCoro::Task<> FakeModelStore::setDefault(std::shared_ptr<InstalledModel> model)
{
    // Checked first, because with an unknown id the loop below would clear every default flag.
    if (!m_byID.contains(model->id()))
        throw ModelStoreError::notFound(model->variantID());
    for (auto it = m_byID.begin(); it != m_byID.end(); ++it)
        it.value()->setIsDefault(it.key() == model->id());
    announceChange();
    co_return;
}

QCoro::Task<> FakeModelStore::reconcile()
{
    co_return;
}

} // namespace Corvane
