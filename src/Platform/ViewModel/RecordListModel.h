#pragma once

#include "Platform/ViewModel/RowListModel.h"

#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

namespace Corvane {

class ModelContainer;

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
class RecordListModel : public RowListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    using Fetch = std::function<std::vector<Row>()>;

    RecordListModel(ModelContainer &container, QStringList entityNames, QList<QByteArray> roleNames, Fetch fetch,
                    QObject *parent = nullptr);

    // Fetches the rows again now (and drops a refetch the settle time holds).
    void refetch();

    // Zero (the default): every save fetches at once.
    void setSettleTime(std::chrono::milliseconds settle);

private:
    void storeDidSave(const QStringList &entityNames);

    QStringList m_entityNames;
    Fetch m_fetch;
    QTimer m_settle;
};

} // namespace Corvane
