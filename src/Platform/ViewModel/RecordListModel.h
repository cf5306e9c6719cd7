#pragma once

#include "Platform/ViewModel/RowListModel.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>

namespace Corvane {

class ModelContainer;
class ModelContext;

// A RowListModel over stored records that stays current whoever saved: after
// every save of the store that changed one of its record classes (the
// container's save notice) it fetches again and applies the new rows by key
// (RowListModel::setRows: inserts, removes, moves and dataChanged, never a
// reset). Use the record's id as the key.
//
//   m_transcripts = std::make_unique<RecordListModel>(
//       container, QStringList{Transcript::entity().name}, roles.names(), [this] {
//           return roles.rows(m_context.fetch<Transcript>(descriptor),
//                             [](const auto &t) { return t->id().toString(); });
//       });
//   m_transcripts->refetch();
//
// The owner (or a subclass, at the end of its constructor) asks for the
// first fetch with refetch(), once everything the fetch reads exists. A
// fetch that throws (a locked or
// damaged store) leaves the rows as they were and is logged; the next save
// tries again. GUI thread.
//
// A list whose fetch is costly and that need not follow every save at once
// (a summary over a week of segments while the pipeline stores them one by
// one) sets a settle time: saves then start one timer, and the list fetches
// once when it runs out, however many saves came meanwhile.
//
// A list that reads much (every segment of a week) is read through a
// ReadFetch instead: made on the GUI thread at every refetch (so it captures
// by value what the read depends on now: a search text, the time), it runs
// on a worker over a read context of its own
// (ModelContainer::makeReadContext()), so the GUI thread never waits for it,
// and only the newest read is applied. A store in memory has no second
// connection: there it reads through the main context, at once. A ReadFetch
// touches nothing but the context it is given and what it captured.
class RecordListModel : public RowListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    using Fetch = std::function<std::vector<Row>()>;
    using ReadFetch = std::function<std::vector<Row>(ModelContext &)>;
    using ReadFetchMaker = std::function<ReadFetch()>;

    RecordListModel(ModelContainer &container, QStringList entityNames, QList<QByteArray> roleNames, Fetch fetch,
                    QObject *parent = nullptr);
    RecordListModel(ModelContainer &container, QStringList entityNames, QList<QByteArray> roleNames,
                    ReadFetchMaker makeReadFetch, QObject *parent = nullptr);

    // Fetches the rows again now (and drops a refetch the settle time holds).
    void refetch();

    // Zero (the default): every save fetches at once.
    void setSettleTime(std::chrono::milliseconds settle);

private:
    void storeDidSave(const QStringList &entityNames);
    bool startRead(ReadFetch fetch);
    static QCoro::Task<void> readOnWorker(QPointer<RecordListModel> self, std::shared_ptr<ModelContext> reader,
                                          ReadFetch fetch, quint64 generation);

    ModelContainer &m_container;
    QStringList m_entityNames;
    Fetch m_fetch;
    ReadFetchMaker m_makeReadFetch;
    quint64 m_generation = 0;
    QTimer m_settle;
};

} // namespace Corvane
