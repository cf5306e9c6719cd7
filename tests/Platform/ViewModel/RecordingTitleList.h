#pragma once

// A list model as a screen would write one: stored recordings by title.

#include "Models/Recording.h"
#include "Platform/ViewModel/FetchedRecords.h"
#include "Platform/ViewModel/RecordListModel.h"

namespace Corvane::Testing {

class RecordingTitleList : public Corvane::RecordListModel
{
    Q_OBJECT

public:
    enum Role { TitleRole = Qt::UserRole + 1 };

    explicit RecordingTitleList(ModelContext &context, QObject *parent = nullptr)
        : RecordListModel(context.container(), {Recording::entity().name}, parent)
        , m_rows(context, {{}, {SortDescriptor<Recording>::forward(Recording::Keys::title)}, {}, {}})
    {
        refetch();
    }

    QHash<int, QByteArray> roleNames() const override { return {{TitleRole, "title"}}; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const auto recording = m_rows.at(index.row());
        return role == TitleRole || role == Qt::DisplayRole ? QVariant(recording->title()) : QVariant();
    }

    std::shared_ptr<Recording> recordAt(int row) const { return m_rows.at(row); }

protected:
    int fetchRows() override { return m_rows.fetch(); }

private:
    FetchedRecords<Recording> m_rows;
};

} // namespace Corvane::Testing
