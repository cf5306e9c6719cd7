#pragma once

#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/ViewModel/RecordListModel.h"

#include <memory>
#include <vector>

namespace Corvane {

// A list of the records of R that `descriptor` selects, fetched through
// `context` (normally the container's main context) and refetched after
// every save that changed R:
//
//   class RecordingListModel : public FetchedRecordListModel<Recording>
//   {
//       Q_OBJECT
//       QML_ELEMENT
//       QML_UNCREATABLE("Made by the app")
//   public:
//       enum Role { TitleRole = Qt::UserRole + 1 };
//       QHash<int, QByteArray> roleNames() const override { return {{TitleRole, "title"}}; }
//   protected:
//       QVariant recordData(const Recording &recording, int role) const override;
//   };
//
// The rows hold the records; a subclass maps one record and a role to a
// QML-friendly value (never the record itself).
template<typename R>
class FetchedRecordListModel : public RecordListModel
{
public:
    FetchedRecordListModel(ModelContext &context, FetchDescriptor<R> descriptor, QObject *parent = nullptr)
        : RecordListModel(context.container(), {R::entity().name}, parent)
        , m_context(context)
        , m_descriptor(std::move(descriptor))
    {
        refetch();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        return recordData(*m_rows[size_t(index.row())], role);
    }

    // The record of a row, for the view model's actions (never handed to QML).
    std::shared_ptr<R> recordAt(int row) const
    {
        return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)] : nullptr;
    }

protected:
    virtual QVariant recordData(const R &record, int role) const = 0;

    int fetchRows() override
    {
        m_rows = m_context.fetch<R>(m_descriptor);
        return int(m_rows.size());
    }

private:
    ModelContext &m_context;
    FetchDescriptor<R> m_descriptor;
    std::vector<std::shared_ptr<R>> m_rows;
};

} // namespace Corvane
