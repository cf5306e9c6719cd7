/*
 * Keeps the index of installed models in the record store and compares it with the folders on
 * disk. The public operations first move to the owner thread, then fetch the rows afresh and work
 * on them without suspending again, so two operations on that thread cannot interleave between
 * check and save. Changes follow one pattern: alter the context, save, undo the alteration if the
 * save throws, and announce the change only after a successful save. Store failures reach callers
 * as ModelStoreError.
 */
#include "Transcription/SpeechModels/StoredModelStore.h"

#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreError.h"
#include "Transcription/SpeechModels/ModelStoragePaths.h"
#include "Transcription/SpeechModels/ModelsLog.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace Corvane {

StoredModelStore::StoredModelStore(ModelContext &modelContext, QUrl modelsRoot)
    : m_context(modelContext)
    , m_modelsRoot(std::move(modelsRoot))
{
}

// Already on the owner thread, the caller carries on without a trip through the event loop;
// otherwise the awaiting coroutine resumes there.
QCoro::Task<> StoredModelStore::toOwnerThread()
{
    if (!isOnOwnerThread())
        co_await ResumeOn(ownerContext());
}

ModelStore::Rows StoredModelStore::fetchAll(bool newestFirst)
{
    // Without a sort order the rows come back in no promised order, which is enough for callers
    // that search or compare sets.
    FetchDescriptor<InstalledModel> descriptor;
    if (newestFirst)
        descriptor.sortBy = InstalledModel::listingOrder();
    try {
        return m_context.fetch(descriptor);
    } catch (const CorvaneError &error) {
        throw ModelStoreError::persistenceFailed(error.message());
    } catch (const std::exception &error) {
        throw ModelStoreError::persistenceFailed(QString::fromUtf8(error.what()));
    }
}

// Only translates the exception. The context still holds the unsaved change afterwards, so each
// caller must undo its own.
void StoredModelStore::save()
{
    try {
        m_context.save();
    } catch (const CorvaneError &error) {
        throw ModelStoreError::persistenceFailed(error.message());
    } catch (const std::exception &error) {
        throw ModelStoreError::persistenceFailed(QString::fromUtf8(error.what()));
    }
}

QCoro::Task<ModelStore::Rows> StoredModelStore::installedModels()
{
    co_await toOwnerThread();
    Rows rows = fetchAll(true);
    QStringList rendered;
    for (const auto &row : rows)
        rendered << QStringLiteral("%1(default=%2,folder=%3)")
                        .arg(row->variantID(), row->isDefault() ? QStringLiteral("true") : QStringLiteral("false"),
                             row->folderPath());
    modelStoreLog().info(u"[DIAG-models] installedModels() count=%1 rows=[%2]", qint64(rows.size()),
                         priv(rendered.join(QLatin1Char(','))));
    co_return rows;
}

QCoro::Task<std::shared_ptr<InstalledModel>> StoredModelStore::registerModel(const ModelCatalogEntry &entry,
                                                                             const QUrl &folder)
{
    // The entry and folder are references used after this possible suspension, so the caller must
    // keep both alive until the task has finished.
    co_await toOwnerThread();
    const Rows rows = fetchAll(false);
    for (const auto &row : rows)
        if (row->variantID() == entry.variantID)
            throw ModelStoreError::duplicateVariant(entry.variantID);

    // Only an empty index makes the new row the default. If the default was removed and one other
    // row remains, the next model registered is not flagged either.
    auto row = makeRow(entry, folder, rows.empty());
    m_context.insert(row);
    try {
        save();
    } catch (const ModelStoreError &) {
        // Withdraw the row: an unsaved insertion that is deleted is never written.
        m_context.deleteModel(row);
        throw;
    }
    announceChange();
    co_return row;
}

QCoro::Task<> StoredModelStore::remove(std::shared_ptr<InstalledModel> model)
{
    co_await toOwnerThread();
    const Rows rows = fetchAll(false);
    // Rows are matched by id, not by pointer, so the caller may pass an object from an earlier
    // listing. The row fetched here is the one deleted.
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const auto &row) { return row->id() == model->id(); });
    if (found == rows.end())
        throw ModelStoreError::notFound(model->variantID());
    const std::shared_ptr<InstalledModel> row = *found;
    m_context.deleteModel(row);
    try {
        save();
    } catch (const ModelStoreError &) {
        // A deleted record cannot come back, so an identical one takes its
        // place: whatever is saved next keeps the model in the index.
        m_context.insert(InstalledModel::make(row->id(), row->variantID(), row->displayName(), row->sizeMB(),
                                              row->installedAt(), row->folderPath(), row->sha256(), row->isDefault(),
                                              row->supportedLanguages()));
        throw;
    }
    announceChange();
}

QCoro::Task<> StoredModelStore::setDefault(std::shared_ptr<InstalledModel> model)
{
    co_await toOwnerThread();
    // The row is looked up before a flag is touched, so notFound leaves the current default in
    // place.
    const Rows rows = fetchAll(false);
    if (std::none_of(rows.begin(), rows.end(), [&](const auto &row) { return row->id() == model->id(); }))
        throw ModelStoreError::notFound(model->variantID());

    // Remembers the old flag of the rows that really change. With A flagged and B chosen, it holds
    // (A, true) and (B, false), while an unflagged C is left out. Choosing the current default
    // again changes no flag if no other row is flagged, but still saves and announces.
    std::vector<std::pair<std::shared_ptr<InstalledModel>, bool>> before;
    for (const auto &row : rows) {
        const bool flag = row->id() == model->id();
        if (row->isDefault() != flag) {
            before.emplace_back(row, row->isDefault());
            row->setIsDefault(flag);
        }
    }
    try {
        save();
    } catch (const ModelStoreError &) {
        for (const auto &[row, flag] : before)
            row->setIsDefault(flag);
        throw;
    }
    announceChange();
}

// Collects two sets of folder names, on disk and in the index, and logs what is in only one of
// them. With folders a and b and rows for b and c, it reports a as side-loaded and c as having no
// folder.
QCoro::Task<> StoredModelStore::reconcile()
{
    co_await toOwnerThread();
    const QString root = ModelStoragePaths::localPath(m_modelsRoot);
    // Our own download staging area lives under the root too; it is never a model.
    const QString staging =
        QFileInfo(ModelStoragePaths::localPath(ModelStoragePaths::stagingRoot(m_modelsRoot))).fileName();

    QSet<QString> onDisk;
    const QFileInfo rootInfo(root);
    // A missing root is no error and leaves the disk set empty, so the rows are then reported as
    // having no folder. exists() follows links and is false for a dangling one; the isSymLink()
    // test sends that case to the error below.
    if (rootInfo.exists() || rootInfo.isSymLink()) {
        QDir dir(root);
        if (!rootInfo.isDir() || !dir.isReadable()) {
            modelStoreLog().error(u"Failed to enumerate models root at %1: %2", priv(root),
                                  pub(QStringLiteral("not a readable folder")));
        } else {
            const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                   | QDir::NoDotAndDotDot);
            // Plain files are passed over, but hidden folders other than the staging area do count
            // as side-loaded.
            for (const QFileInfo &entry : entries)
                if (entry.isDir() && entry.fileName() != staging)
                    onDisk.insert(entry.fileName());
        }
    }

    Rows rows;
    try {
        // Going on with no rows after a failed fetch would report every folder as side-loaded, so
        // the pass ends here.
        rows = fetchAll(false);
    } catch (const ModelStoreError &error) {
        modelStoreLog().error(u"reconcile() fetch failed: %1. Skipping reconciliation pass.", pub(error.detail()));
        co_return;
    }
    QSet<QString> indexed;
    for (const auto &row : rows)
        indexed.insert(row->folderPath());
    for (const QString &name : std::as_const(onDisk))
        if (!indexed.contains(name))
            modelStoreLog().error(u"Side-loaded folder %1 — ignoring; user must re-download to install.", priv(name));
    for (const auto &row : rows)
        if (!onDisk.contains(row->folderPath()))
            modelStoreLog().error(u"Index row %1 has no on-disk folder — leaving index entry as-is.",
                                  pub(row->variantID()));
}

} // namespace Corvane
