#pragma once

#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContext.h"

#include <memory>
#include <vector>

namespace Corvane {

// The rows of a list model over stored records: the records of R that
// `descriptor` selects, fetched through `context` (normally the container's
// main context). A RecordListModel subclass holds one and fetches it from
// fetchRows():
//
//   class RecordingListModel : public Corvane::RecordListModel
//   {
//       ...
//       RecordingListModel(ModelContext &context, QObject *parent)
//           : RecordListModel(context.container(), {Recording::entity().name}, parent)
//           , m_rows(context, {})
//       {
//           refetch();
//       }
//       int fetchRows() override { return m_rows.fetch(); }
//       QVariant data(const QModelIndex &index, int role) const override; // reads m_rows.at(row)
//       FetchedRecords<Recording> m_rows;
//   };
//
// (A holder rather than a template base: QML tools know a model's type only
// through a base class that is not a template.)
template<typename R>
class FetchedRecords
{
public:
    FetchedRecords(ModelContext &context, FetchDescriptor<R> descriptor)
        : m_context(context)
        , m_descriptor(std::move(descriptor))
    {
    }

    // Replaces the rows with a fresh fetch and returns how many there are.
    // A fetch that throws leaves the rows as they were.
    int fetch()
    {
        m_rows = m_context.fetch<R>(m_descriptor);
        return int(m_rows.size());
    }

    int size() const { return int(m_rows.size()); }
    // The record of a row, or null outside the rows. For the view model's
    // actions and data(); never handed to QML.
    std::shared_ptr<R> at(int row) const
    {
        return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)] : nullptr;
    }

private:
    ModelContext &m_context;
    FetchDescriptor<R> m_descriptor;
    std::vector<std::shared_ptr<R>> m_rows;
};

} // namespace Corvane
