/*
 * Keeps a list's rows in step with the store: a save that names a watched entity leads, at once or
 * through the settle timer, to refetch(), which hands the fetched rows to setRows(). With a
 * ReadFetchMaker the read runs on a worker, falling back to the calling thread when no read
 * context can be had. m_generation ties a worker's answer to the refetch() that began it. Neither
 * constructor fetches, so the list starts empty.
 */
#include "Platform/ViewModel/RecordListModel.h"

#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Worker.h"

#include <exception>

namespace Corvane {

RecordListModel::RecordListModel(ModelContainer &container, QStringList entityNames, QList<QByteArray> roleNames,
                                 Fetch fetch, QObject *parent)
    : RowListModel(std::move(roleNames), parent)
    , m_container(container)
    , m_entityNames(std::move(entityNames))
    , m_fetch(std::move(fetch))
{
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &RecordListModel::refetch);
    connect(&container, &ModelContainer::didSave, this, &RecordListModel::storeDidSave);
}

RecordListModel::RecordListModel(ModelContainer &container, QStringList entityNames, QList<QByteArray> roleNames,
                                 ReadFetchMaker makeReadFetch, QObject *parent)
    : RecordListModel(container, std::move(entityNames), std::move(roleNames), Fetch(), parent)
{
    m_makeReadFetch = std::move(makeReadFetch);
    // The fallback calls the maker again, since refetch() has already moved the first ReadFetch
    // into startRead().
    m_fetch = [this] { return m_makeReadFetch()(m_container.mainContext()); };
}

void RecordListModel::setSettleTime(std::chrono::milliseconds settle)
{
    m_settle.setInterval(settle);
}

void RecordListModel::refetch()
{
    // This fetch covers the saves the timer was holding, so letting it fire would only repeat the
    // work.
    m_settle.stop();
    ++m_generation; // an older read still under way is dropped
    // True means only that a read has begun: refetch() then returns with the old rows still in
    // place.
    if (m_makeReadFetch && startRead(m_makeReadFetch()))
        return;
    std::vector<Row> rows;
    try {
        rows = m_fetch();
    } catch (const std::exception &error) {
        // A store that cannot be read now (locked, corrupt) leaves the list
        // as it was; the next save tries again.
        Logger::make(QStringLiteral("RecordListModel"))
            .error(u"Refetch failed: %1", pub(QString::fromUtf8(error.what())));
        return;
    }
    setRows(std::move(rows));
}

bool RecordListModel::startRead(ReadFetch fetch)
{
    if (m_container.configuration().isStoredInMemoryOnly)
        return false;
    std::unique_ptr<ModelContext> reader;
    try {
        reader = m_container.makeReadContext();
    } catch (const StoreError &error) {
        Logger::make(QStringLiteral("RecordListModel"))
            .error(u"No read connection, reading on the GUI thread: %1", pub(error.message()));
        return false;
    }
    readOnWorker(QPointer(this), std::move(reader), std::move(fetch), m_generation);
    return true;
}

QCoro::Task<void> RecordListModel::readOnWorker(QPointer<RecordListModel> self, std::shared_ptr<ModelContext> reader,
                                                ReadFetch fetch, quint64 generation)
{
    // The read context is used and destroyed on the worker, never here.
    auto work = runOnWorker([reader = std::move(reader), fetch = std::move(fetch)]() mutable {
        // Moved into a local so that reset() ends the context here, before the rows go back to the
        // GUI thread.
        auto context = std::move(reader);
        auto rows = fetch(*context);
        context.reset();
        return rows;
    });
    std::vector<Row> rows;
    try {
        rows = co_await std::move(work);
    } catch (const std::exception &error) {
        Logger::make(QStringLiteral("RecordListModel"))
            .error(u"Refetch failed: %1", pub(QString::fromUtf8(error.what())));
        co_return;
    }
    // The model may be gone after the wait, hence the QPointer and a static function. With two
    // quick refetches, the first read carries 1 while m_generation is 2, so its rows are dropped.
    if (!self || self->m_generation != generation)
        co_return;
    self->setRows(std::move(rows));
}

void RecordListModel::storeDidSave(const QStringList &entityNames)
{
    for (const QString &name : entityNames) {
        if (!m_entityNames.contains(name))
            continue;
        // A running timer is not restarted, so steady saves cannot postpone the fetch: at 500 ms,
        // saves at 0, 200 and 400 give one fetch at about 500.
        if (m_settle.interval() <= 0)
            refetch();
        else if (!m_settle.isActive())
            m_settle.start();
        // One match is enough; a save naming several watched entities still asks for one fetch.
        return;
    }
}

} // namespace Corvane

#include "moc_RecordListModel.cpp"
